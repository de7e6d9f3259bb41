#include "platform/photo_folder/photo_folder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "tests/platform/photo_folder/temp_tree.h"

namespace orrin {
namespace {

// A flag one thread raises and another waits for.
class Signal {
public:
    void Raise() {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        wake_.notify_all();
    }
    void Wait() {
        WaitUntil([&] { return raised_; });
    }
    // `done` turns true before a Raise that follows it.
    template <class Done>
    void WaitUntil(Done done) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, done);
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool raised_ = false;
};

TEST(PhotoFolder, WalksInTheBackgroundAndOpensOnAThreadOfItsOwn) {
    test::TempTree tree;
    tree.File("a/1.jpg", "one");
    tree.Fifo("a/2.jpg");
    tree.File("b/3.jpg", "three");
    std::vector<std::string> lines;
    std::mutex linesMutex;
    auto ended = std::make_shared<Signal>();
    PhotoFolder folder(
        tree.Root().string(), [ended] { ended->Raise(); },
        [&](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        });
    ended->WaitUntil([&] { return folder.WalkEnded(); });
    ASSERT_FALSE(folder.WalkFailure().has_value());
    ASSERT_EQ(folder.Count(), 2u);
    EXPECT_EQ(folder.Path(1), (tree.Root() / "b/3.jpg").string());

    std::promise<std::pair<std::thread::id, int64_t>> opened;
    folder.Open(1, [&](Expected<PhotoFile> file) {
        opened.set_value({std::this_thread::get_id(), file ? file->size : -1});
        if (file) folder.Close(std::move(file->fd));
    });
    const auto [thread, size] = opened.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(size, 5);

    // A file that changed into a FIFO since the walk fails there with one line.
    std::filesystem::remove(tree.Root() / "b/3.jpg");
    tree.Fifo("b/3.jpg");
    std::promise<bool> failed;
    folder.Open(1, [&](Expected<PhotoFile> file) { failed.set_value(!file.has_value()); });
    EXPECT_TRUE(failed.get_future().get());
    std::lock_guard lock(linesMutex);
    EXPECT_EQ(lines, (std::vector<std::string>{(tree.Root() / "a/2.jpg").string() + ": not a regular file",
                                               (tree.Root() / "b/3.jpg").string() + ": not a regular file"}));
}

TEST(PhotoFolder, AMissingFolderEndsTheWalkWithItsReason) {
    auto ended = std::make_shared<Signal>();
    PhotoFolder folder("/nonexistent/photos", [ended] { ended->Raise(); });
    ended->WaitUntil([&] { return folder.WalkEnded(); });
    ASSERT_TRUE(folder.WalkFailure().has_value());
    EXPECT_EQ(folder.WalkFailure()->Message(), "No such file or directory");
    EXPECT_EQ(folder.Count(), 0u);
}

// A walk stuck where it cannot return (here: in the news, as it could be in
// a stat on a network folder) does not hold the owner's end.
TEST(PhotoFolder, GoesWithoutWaitingForAStuckThread) {
    test::TempTree tree;
    tree.File("1.jpg");
    auto stuck = std::make_shared<Signal>();
    auto release = std::make_shared<Signal>();
    {
        PhotoFolder folder(tree.Root().string(), [stuck, release] {
            stuck->Raise();
            release->Wait();
        });
        stuck->Wait();
    }
    release->Raise();
}

}  // namespace
}  // namespace orrin
