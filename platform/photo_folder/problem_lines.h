#pragma once
// The short lines on standard error about files of a photo folder that cannot
// be shown: the first few name their file, the rest are counted and told in
// one line, so that a folder of thousands of broken files does not flood the
// terminal or a daemon's log. Safe to call from any thread.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace orrin {

class ProblemLines {
public:
    static constexpr size_t kNamed = 3;

    // `folder` is the folder as the user named it, for the line of the count.
    // `write` takes one line without its end; by default standard error, with
    // the program's name in front.
    explicit ProblemLines(std::string folder, std::function<void(const std::string&)> write = {});
    ~ProblemLines();  // tells the count not told yet
    ProblemLines(const ProblemLines&) = delete;
    ProblemLines& operator=(const ProblemLines&) = delete;

    // `path` cannot be shown because of `why`; the path is printed escaped.
    void Report(std::string_view path, std::string_view why);
    // One line for the files counted since the last count was told, if any.
    void TellCount();

    size_t Reported() const;

private:
    void Write(const std::string& line);

    mutable std::mutex mutex_;
    const std::string folder_;
    std::function<void(const std::string&)> write_;
    size_t reported_ = 0;
    size_t untold_ = 0;
};

}  // namespace orrin
