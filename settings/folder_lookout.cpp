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
    std::atomic<uint64_t> latest{0};  // the look whose answer is still wanted
};

FolderFinding LookWithTheLimit(const std::string& folder, const std::function<bool()>& stop) {
    return LookForPhotos(folder, kFolderLookLimit, stop);
}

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
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
    mailbox_->latest = 0;
}

void FolderLookout::Forget() {
    mailbox_->latest = ++looks_;
    noAnswer_.stop();
}

void FolderLookout::Start(const std::string& folder) {
    const uint64_t look = ++looks_;
    mailbox_->latest = look;
    noAnswer_.start();
    // The program's environment is no longer written once a thread of its own runs.
    CloseEnvironmentToWrites();
    std::thread([mailbox = mailbox_, lookAt = look_, folder, look] {
        const FolderFinding finding = lookAt(folder, [&] { return mailbox->latest.load() != look; });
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
