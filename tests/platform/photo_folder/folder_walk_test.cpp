/*
 * Builds small trees of files, links and FIFOs on disk, walks them and compares the photos,
 * problem lines and result with what the tree should give. WalkOf does the walking for the tests
 * and copies the outcome into a Walked, which outlives the list and the problem reporter. The
 * tests cover order and loops, roots that fail, and a stop requested beforehand.
 */
#include "platform/photo_folder/folder_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/photo_folder/temp_tree.h"

namespace orrin {
namespace {

struct Walked {
    std::vector<std::string> photos;  // relative to the root
    std::vector<std::string> problems;
    int found = 0;
    Expected<void> result;
};

Walked WalkOf(const std::string& root, bool stopped = false) {
    Walked walked;
    PhotoList list(root);
    {
        // ProblemLines may still tell a count when it is destroyed, so it gets a scope of its own:
        // its last line is in walked.problems before the caller sees it.
        ProblemLines problems(root, [&](const std::string& line) { walked.problems.push_back(line); });
        const std::atomic<bool> stop{stopped};
        walked.result = WalkFolder(list, problems, stop, [&] { ++walked.found; });
    }
    // Drops the root and the slash after it, "/tmp/t/a.png" becoming "a.png", so `root` must not
    // end in a slash.
    for (size_t i = 0; i < list.Count(); ++i) walked.photos.push_back(list.Path(i).substr(root.size() + 1));
    return walked;
}

// Depth first, each folder in natural name order; hidden entries and other
// files left out; links followed, every folder entered once, whatever loops
// the links make; what is named as a photo but is no file, a problem line.
TEST(FolderWalk, FindsThePhotosInNaturalOrderOnce) {
    test::TempTree tree;
    tree.File("b/img10.jpg");
    tree.File("b/img2.JPG");
    tree.File("a.png");
    tree.File(".hidden.jpg");
    tree.File(".hidden/x.jpg");
    tree.File("notes.txt");
    tree.File("c/d/deep.webp");
    tree.Link("c/up", tree.Root());
    tree.Link("e", tree.Root() / "b");
    tree.Fifo("fifo.jpg");
    tree.Link("dangling.jpg", tree.Root() / "missing");
    // Only folders are entered once: this link to a photo already listed under b is still listed
    // under its own name.
    tree.Link("linked.jpg", tree.Root() / "b/img2.JPG");
    tree.File("img1.jpg");
    const Walked walked = WalkOf(tree.Root().string());
    ASSERT_TRUE(walked.result.has_value());
    EXPECT_EQ(walked.photos, (std::vector<std::string>{"a.png", "b/img2.JPG", "b/img10.jpg", "c/d/deep.webp",
                                                       "img1.jpg", "linked.jpg"}));
    const std::string root = tree.Root().string();
    EXPECT_EQ(walked.problems, (std::vector<std::string>{root + "/dangling.jpg: No such file or directory",
                                                         root + "/fifo.jpg: not a regular file"}));
    // Six photos, one call: the callback does not run per photo.
    EXPECT_EQ(walked.found, 1);
}

TEST(FolderWalk, ARootThatCannotBeWalkedFailsWhole) {
    test::TempTree tree;
    tree.File("file.jpg");
    const struct {
        std::string root;
        const char* failure;
    } cases[] = {
        {(tree.Root() / "missing").string(), "No such file or directory"},
        {(tree.Root() / "file.jpg").string(), "Not a directory"},
    };
    for (const auto& c : cases) {
        const Walked walked = WalkOf(c.root);
        ASSERT_FALSE(walked.result.has_value()) << c.root;
        EXPECT_EQ(walked.result.error().Message(), c.failure);
        EXPECT_TRUE(walked.photos.empty());
    }
}

TEST(FolderWalk, StopsWhenAsked) {
    test::TempTree tree;
    tree.File("a/1.jpg");
    tree.File("b/2.jpg");
    const Walked walked = WalkOf(tree.Root().string(), true);
    // Being stopped is not a failure: the result holds no error, and the list is merely empty.
    EXPECT_TRUE(walked.result.has_value());
    EXPECT_TRUE(walked.photos.empty());
}

}  // namespace
}  // namespace orrin
