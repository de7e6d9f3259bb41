#include "settings/folder_lookout.h"

#include <QMetaObject>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/environment.h"

namespace orrin {

// What a look's thread shares with the lookout: the receiver of its answer,
// cleared under the lock when the lookout goes, so that a thread that answers
// late finds nobody rather than a freed object.
struct FolderLookout::Mailbox {
    std::mutex mutex;
    FolderLookout* receiver = nullptr;
};

FolderFinding LookAtFolder(const std::string& folder, std::atomic<bool>& stop) { return LookForPhotos(folder, stop); }

FolderLookout::FolderLookout(int noAnswerMilliseconds, FolderLook look)
    : look_(std::move(look)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = this;
    noAnswer_.setSingleShot(true);
    noAnswer_.setInterval(noAnswerMilliseconds);
    connect(&noAnswer_, &QTimer::timeout, this, [this] {
        if (OnNoAnswer) OnNoAnswer();
    });
}

FolderLookout::~FolderLookout() {
    Forget();
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void FolderLookout::Forget() {
    ++looks_;
    if (stopRunning_) *stopRunning_ = true;
    stopRunning_.reset();
    noAnswer_.stop();
}

void FolderLookout::Start(const std::string& folder) {
    Forget();
    const uint64_t look = looks_;
    stopRunning_ = std::make_shared<std::atomic<bool>>(false);
    noAnswer_.start();
    // The program's environment is no longer written once a thread of its own runs.
    CloseEnvironmentToWrites();
    std::thread([mailbox = mailbox_, lookAt = look_, stop = stopRunning_, folder, look] {
        const FolderFinding finding = lookAt(folder, *stop);
        std::lock_guard lock(mailbox->mutex);
        if (FolderLookout* receiver = mailbox->receiver) {
            // Posted while the lock holds the receiver alive; a receiver
            // destroyed before the event runs takes its posted events with it.
            QMetaObject::invokeMethod(
                receiver,
                [receiver, look, finding] {
                    if (look != receiver->looks_) return;
                    receiver->noAnswer_.stop();
                    if (receiver->OnFound) receiver->OnFound(finding);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

}  // namespace orrin
