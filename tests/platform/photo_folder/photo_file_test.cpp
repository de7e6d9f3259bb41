#include "platform/photo_folder/photo_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/photo_folder/temp_tree.h"

namespace orrin {
namespace {

// Whatever sits behind a photo's name, opening it returns at once: a FIFO
// with no writer, a device and a link loop fail there and then, and only a
// regular file of a sane size is handed on.
TEST(PhotoFile, OnlyARegularFileOfASaneSizeOpens) {
    test::TempTree tree;
    tree.File("good.jpg", "\xff\xd8\xff");
    tree.File("empty.jpg", "");
    tree.Fifo("fifo.jpg");
    tree.Link("zero.jpg", "/dev/zero");
    tree.Link("loop.jpg", tree.Root() / "loop.jpg");
    tree.Link("nowhere.jpg", tree.Root() / "missing.jpg");
    tree.Folder("folder.jpg");
    {
        // Sparse: a size past the limit without the disk space.
        const Fd big(::open((tree.Root() / "huge.jpg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_EQ(::ftruncate(big.get(), kMaxPhotoFileBytes + 1), 0);
    }
    const struct {
        const char* name;
        const char* failure;  // null: opens
    } cases[] = {
        {"good.jpg", nullptr},
        {"empty.jpg", "empty"},
        {"fifo.jpg", "not a regular file"},
        {"zero.jpg", "not a regular file"},
        {"loop.jpg", "Too many levels of symbolic links"},
        {"nowhere.jpg", "No such file or directory"},
        {"folder.jpg", "not a regular file"},
        {"huge.jpg", "larger than 256 MB"},
    };
    for (const auto& c : cases) {
        const Expected<PhotoFile> file = OpenPhoto((tree.Root() / c.name).string());
        if (!c.failure) {
            ASSERT_TRUE(file.has_value()) << c.name << ": " << file.error().Message();
            EXPECT_EQ(file->size, 3);
            EXPECT_NE(::fcntl(file->fd.get(), F_GETFD) & FD_CLOEXEC, 0);
        } else {
            ASSERT_FALSE(file.has_value()) << c.name;
            EXPECT_EQ(file.error().Message(), c.failure) << c.name;
        }
    }
}

}  // namespace
}  // namespace orrin
