/*
 * Two detached threads work on one Shared state: the first fills the list and reports how the walk
 * ended, the second runs queued opens and closes one at a time. The owner only queues jobs and
 * reads results, so its calls do no file work themselves. Destruction clears the callback, sets
 * the stop flag and wakes the file thread.
 */
#include "platform/photo_folder/photo_folder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/photo_folder/folder_walk.h"
#include "platform/photo_folder/photo_list.h"

namespace orrin {

// Everything both threads touch, kept alive by whichever lives longest: the
// owner or a thread still stuck in the file system.
struct PhotoFolder::Shared {
    // The list is declared before the problems, so it copies the root before the second
    // initializer moves it away.
    Shared(std::string root, std::function<void()> news, std::function<void(const std::string&)> write)
        : list(root), problems(std::move(root), std::move(write)), news(std::move(news)) {}

    PhotoList list;
    ProblemLines problems;
    std::atomic<bool> stop{false};

    // Guards the callback, the walk's result and the job queue. The stop flag is atomic because
    // the walk reads it without this lock.
    std::mutex mutex;
    std::function<void()> news;  // dropped when the owner goes
    bool walkEnded = false;
    std::optional<Error> walkFailure;
    std::condition_variable wake;
    std::deque<std::function<void()>> fileJobs;

    // Called outside the lock, so that an owner going away never waits for it.
    void Tell() {
        // A copy is called, so the destructor can clear the original meanwhile without destroying
        // a function that is running.
        std::function<void()> told;
        {
            std::lock_guard lock(mutex);
            told = news;
        }
        if (told) told();
    }
};

PhotoFolder::PhotoFolder(std::string root, std::function<void()> news, std::function<void(const std::string&)> write)
    : shared_(std::make_shared<Shared>(std::move(root), std::move(news), std::move(write))) {
    // Each thread holds its own shared_ptr and never `this`, which may be gone before the thread
    // ends.
    std::thread([shared = shared_] { WalkThread(shared); }).detach();
    std::thread([shared = shared_] { FileThread(shared); }).detach();
}

PhotoFolder::~PhotoFolder() {
    {
        // Setting the flag under the lock keeps the file thread from testing it, missing the
        // wake-up and then sleeping for good.
        std::lock_guard lock(shared_->mutex);
        shared_->news = nullptr;
        shared_->stop = true;
    }
    shared_->wake.notify_all();
}

const std::string& PhotoFolder::Root() const { return shared_->list.Root(); }
size_t PhotoFolder::Count() const { return shared_->list.Count(); }
std::string PhotoFolder::Path(size_t photo) const { return shared_->list.Path(photo); }
ProblemLines& PhotoFolder::Problems() { return shared_->problems; }

bool PhotoFolder::WalkEnded() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->walkEnded;
}

std::optional<Error> PhotoFolder::WalkFailure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->walkFailure;
}

void PhotoFolder::Open(size_t photo, std::function<void(Expected<PhotoFile>)> opened) {
    {
        std::lock_guard lock(shared_->mutex);
        // The job holds a plain pointer, because an owning one stored in Shared's own queue would
        // form a cycle. The file thread's shared_ptr keeps the state alive while the job runs.
        shared_->fileJobs.push_back([shared = shared_.get(), photo, opened = std::move(opened)] {
            if (shared->stop) return;
            const std::string path = shared->list.Path(photo);
            Expected<PhotoFile> file = OpenPhoto(path);
            if (!file) shared->problems.Report(path, file.error().Message());
            opened(std::move(file));
        });
    }
    shared_->wake.notify_one();
}

void PhotoFolder::Close(Fd fd) {
    {
        std::lock_guard lock(shared_->mutex);
        // std::function needs a callable that can be copied; a shared_ptr can be, whatever Fd
        // itself allows.
        shared_->fileJobs.push_back([fd = std::make_shared<Fd>(std::move(fd))] { fd->reset(); });
    }
    shared_->wake.notify_one();
}

void PhotoFolder::WalkThread(const std::shared_ptr<Shared>& shared) {
    Expected<void> walked = WalkFolder(shared->list, shared->problems, shared->stop, [&] { shared->Tell(); });
    {
        // The end and its reason are set under one lock, so a reader who sees the walk ended also
        // finds the failure. The lock is gone before Tell, which takes the same mutex.
        std::lock_guard lock(shared->mutex);
        shared->walkEnded = true;
        if (!walked) shared->walkFailure = walked.error();
    }
    shared->problems.TellCount();
    shared->Tell();
}

// Runs the file jobs in turn; once the owner has gone, what is left is only
// closing (the opens drop themselves).
void PhotoFolder::FileThread(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // After a stop, a queue that still has jobs is worked off first; the thread returns only
        // when it is empty.
        shared->wake.wait(lock, [&] { return shared->stop || !shared->fileJobs.empty(); });
        if (shared->fileJobs.empty()) return;
        std::function<void()> job = std::move(shared->fileJobs.front());
        shared->fileJobs.pop_front();
        // Unlocked while the job runs, so that Open and Close never wait for the file system.
        lock.unlock();
        job();
        job = nullptr;  // its descriptor closed here, on this thread
        lock.lock();
    }
}

}  // namespace orrin
