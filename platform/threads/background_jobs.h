#pragma once
// Jobs that run on the program's workers while the user-interface thread goes
// on, and whose ends are told to that thread through its event loop.
//
// Jobs are handed to the workers once that thread is back in its event loop
// (or waits for one of them): what it still does before then, such as
// showing a window, is not slowed by them.
//
//   BackgroundJobs jobs;
//   jobs.OnEnded = [&] { ... jobs.Ended(i) ... jobs.Rethrow(i) ... };  // on the UI thread
//   jobs.Start([&] { Fill(bitmap); });    // only memory work: no window or display calls
//   jobs.Cancel();                        // before what the jobs write goes away
//
// Start, Ended, Wait, Rethrow, Cancel and the destructor belong to the
// user-interface thread. Cancel (and the destructor) skip the jobs not yet
// begun and wait for the running ones; an end not yet told is then never told.

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QObject;

namespace orrin {

class BackgroundJobs {
public:
    BackgroundJobs();
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Job i is the i-th started since the last Cancel.
    void Start(std::function<void()> job);
    size_t Count() const { return ends_.size(); }
    bool Ended(size_t i) const;
    void Wait(size_t i);
    // After Ended(i): rethrows what job i raised (a skipped job raised nothing).
    void Rethrow(size_t i) const;
    void Cancel();

    // Called on the user-interface thread, from its event loop, once for each
    // job that has ended; Ended is true for that job by then.
    std::function<void()> OnEnded;

private:
    struct Shared;
    void HandOver();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QObject> receiver_;
    std::vector<std::shared_future<void>> ends_;
    std::vector<std::shared_ptr<std::packaged_task<void()>>> pending_;  // not handed over yet
};

}  // namespace orrin
