#include "platform/core/fd.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <utility>

namespace orrin {
namespace {

bool IsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }
int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(Fd, ClosesAtTheEndOfItsScope) {
    int number = -1;
    {
        const Fd fd(OpenNull());
        number = fd.get();
        ASSERT_TRUE(IsOpen(number));
    }
    EXPECT_FALSE(IsOpen(number));
}

// The descriptor goes with the owner it is moved to; the one that owner held
// before is closed, and the moved-from owner closes nothing.
TEST(Fd, AMovedFromOwnerClosesNothing) {
    Fd target(OpenNull());
    const int replaced = target.get();
    int moved = -1;
    {
        Fd source(OpenNull());
        moved = source.get();
        Fd middle(std::move(source));
        target = std::move(middle);
        EXPECT_FALSE(source.ok());
        EXPECT_FALSE(middle.ok());
    }
    EXPECT_TRUE(IsOpen(moved));
    EXPECT_EQ(target.get(), moved);
    EXPECT_FALSE(IsOpen(replaced));
    Fd& same = target;
    target = std::move(same);
    EXPECT_TRUE(IsOpen(moved)) << "moved onto itself";
}

// A number that was closed is soon given to the next file opened: an owner
// that closed twice would close that stranger's descriptor.
TEST(Fd, ResetAndReleaseCloseOnceOrNotAtAll) {
    int stranger = -1, released = -1;
    {
        Fd fd(OpenNull());
        const int first = fd.get();
        fd.reset(fd.get());
        EXPECT_TRUE(IsOpen(first)) << "reset to what it holds";
        fd.reset();
        EXPECT_FALSE(IsOpen(first));
        stranger = OpenNull();
        ASSERT_EQ(stranger, first) << "the lowest free number is reused";
        fd.reset(OpenNull());
        released = fd.release();
        EXPECT_FALSE(fd.ok());
    }
    EXPECT_TRUE(IsOpen(stranger));
    EXPECT_TRUE(IsOpen(released));
    ::close(stranger);
    ::close(released);
}

}  // namespace
}  // namespace orrin
