#pragma once
// The saver run by the watch: `orrin /s`, the program beside the watch's own,
// else the one on PATH. One at a time; its end is learnt from SIGCHLD.

#include <sys/types.h>

#include <string>

namespace orrin {

class SaverProcess {
public:
    explicit SaverProcess(std::string program) : program_(std::move(program)) {}
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;
    // A saver still running is ended and waited for.
    ~SaverProcess() { Stop(); }

    [[nodiscard]] bool Running() const { return pid_ > 0; }
    // false (and one line on stderr) when it could not be started.
    [[nodiscard]] bool Start();
    // Asks it to end (SIGTERM); Reap learns when it has.
    void Terminate();
    // After SIGCHLD: true when the saver has ended.
    bool Reap();
    // Ends it and waits, the last resort (SIGKILL) after five seconds.
    void Stop();

private:
    std::string program_;
    pid_t pid_ = -1;
};

// `orrin` in the folder of `self` (the watch's own path) when it is there,
// else "orrin" for a search of PATH.
[[nodiscard]] std::string FindSaver(const std::string& self);
// The running program's path, from /proc.
[[nodiscard]] std::string OwnPath();

}  // namespace orrin
