#pragma once
// Runs LookForPhotos on a thread of its own and tells the user-interface
// thread through its event loop. Nothing ever waits for that thread: a
// folder on a server that went away may hold it for good, and the dialog,
// OK, Cancel and the program's end must not be held with it. A newer look
// makes an older one's answer stale; after the lookout is gone, no answer
// reaches anyone.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/folder_look.h"

namespace orrin {

// How a folder is looked at: LookForPhotos, or a stand-in in tests.
using FolderLook = std::function<FolderFinding(const std::string& folder, std::atomic<bool>& stop)>;
FolderFinding LookAtFolder(const std::string& folder, std::atomic<bool>& stop);

class FolderLookout : public QObject {
    Q_OBJECT
public:
    FolderLookout(int noAnswerMilliseconds, FolderLook look);
    ~FolderLookout() override;

    // Starts a look at `folder`; the answer of any earlier look is dropped.
    void Start(const std::string& folder);
    // Drops the answer of the running look, if any.
    void Forget();

    std::function<void(FolderFinding)> OnFound;
    // The running look has not answered within the time given.
    std::function<void()> OnNoAnswer;

private:
    struct Mailbox;
    FolderLook look_;
    std::shared_ptr<Mailbox> mailbox_;
    std::shared_ptr<std::atomic<bool>> stopRunning_;  // the running look's own: set, it ends that look
    uint64_t looks_ = 0;
    QTimer noAnswer_;
};

}  // namespace orrin
