#include "platform/threads/background_jobs.h"

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <chrono>

#include "platform/threads/worker_pool.h"

namespace orrin {

struct BackgroundJobs::Shared {
    std::atomic<bool> cancelled{false};
};

BackgroundJobs::BackgroundJobs() : shared_(std::make_shared<Shared>()), receiver_(std::make_unique<QObject>()) {}

BackgroundJobs::~BackgroundJobs() { Cancel(); }

void BackgroundJobs::Start(std::function<void()> job) {
    QObject* receiver = receiver_.get();
    const size_t index = ends_.size();
    // The end is posted from inside the job, so Cancel, which waits for every
    // job, knows that no post can follow it. The job's result is set just
    // after the post: the receiving side waits for that moment.
    auto tell = [receiver, this, index] {
        QMetaObject::invokeMethod(
            receiver,
            [this, index] {
                ends_.at(index).wait();
                if (OnEnded) OnEnded();
            },
            Qt::QueuedConnection);
    };
    auto task = std::make_shared<std::packaged_task<void()>>([shared = shared_, tell, job = std::move(job)] {
        if (shared->cancelled) return;
        try {
            job();
        } catch (...) {
            tell();
            throw;
        }
        tell();
    });
    ends_.push_back(task->get_future().share());
    pending_.push_back(std::move(task));
    if (pending_.size() == 1) QMetaObject::invokeMethod(receiver, [this] { HandOver(); }, Qt::QueuedConnection);
}

void BackgroundJobs::HandOver() {
    for (auto& task : pending_) Workers().Submit([task] { (*task)(); });
    pending_.clear();
}

bool BackgroundJobs::Ended(size_t i) const {
    return ends_.at(i).wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void BackgroundJobs::Wait(size_t i) {
    HandOver();
    ends_.at(i).wait();
}

void BackgroundJobs::Rethrow(size_t i) const { ends_.at(i).get(); }

void BackgroundJobs::Cancel() {
    shared_->cancelled = true;
    for (auto& task : pending_) (*task)();  // never handed over: each ends at once, unrun
    pending_.clear();
    for (const auto& end : ends_) end.wait();
    ends_.clear();
    // Ends told but not yet delivered, and a hand-over not yet made, go with the receiver's posted events.
    QCoreApplication::removePostedEvents(receiver_.get());
    shared_ = std::make_shared<Shared>();
}

}  // namespace orrin
