#pragma once
// The user's photo folder for one run: walked once, in the background, on a
// thread of its own, while photos already found can be opened on another
// thread of its own. Neither is ever the user-interface thread nor one of the
// shared workers, and neither is waited for: a folder on a network server
// that has gone away holds only these two threads, which are left behind when
// the folder is destroyed (the process may end with them stuck in the kernel).
//
//   PhotoFolder folder("/home/me/Pictures", [] { /* post to the event loop */ });
//   folder.Count();                   // photos found so far; grows while the walk goes on
//   folder.Open(i, [](Expected<PhotoFile> file) { ... });   // on the file thread
//   folder.Close(std::move(fd));      // on the file thread too

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/error.h"
#include "platform/core/fd.h"
#include "platform/photo_folder/photo_file.h"
#include "platform/photo_folder/problem_lines.h"

namespace orrin {

class PhotoFolder {
public:
    // Starts the walk at once. `news` runs on the walk's thread when the
    // first photo has been found and when the walk has ended, and must only
    // pass the word on (post an event); it may still be under way when the
    // folder has been destroyed, so it holds what it needs itself. `write`
    // takes the problem lines (standard error by default).
    PhotoFolder(std::string root, std::function<void()> news,
                std::function<void(const std::string&)> write = {});
    // Stops both threads without waiting for them.
    ~PhotoFolder();
    PhotoFolder(const PhotoFolder&) = delete;
    PhotoFolder& operator=(const PhotoFolder&) = delete;

    const std::string& Root() const;
    // Photos found so far, numbered in the order of their names.
    size_t Count() const;
    bool WalkEnded() const;
    // Once the walk has ended: why the folder itself could not be walked.
    std::optional<Error> WalkFailure() const;
    std::string Path(size_t photo) const;
    ProblemLines& Problems();

    // Opens photo `photo` on the file thread and hands the result to
    // `opened` there; a failure is also a problem line. Once the folder is
    // destroyed, requests not yet begun are dropped without a call; one under
    // way still calls, so `opened` holds what it needs itself.
    void Open(size_t photo, std::function<void(Expected<PhotoFile>)> opened);
    // Closes `fd` on the file thread: closing can wait on a network file
    // system as opening can.
    void Close(Fd fd);

private:
    struct Shared;
    static void WalkThread(const std::shared_ptr<Shared>& shared);
    static void FileThread(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared_;
};

}  // namespace orrin
