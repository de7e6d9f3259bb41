// The large-buffer allocator: where blocks lie, what they hold when new, that
// screen-sized ones are marked for huge pages, and that every block goes back.

#include "platform/memory/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace orrin {
namespace {

bool AllZero(const LargeBlock& block) {
    return std::all_of(block.Data(), block.Data() + block.Size(), [](std::byte b) { return b == std::byte{0}; });
}

// The kernel's flags for the mapping that holds `address` (VmFlags of /proc/self/smaps).
std::string MappingFlags(const void* address) {
    // smaps gives each mapping a header line with its address range, then lines of fields about
    // it. `inside` remembers whether the latest header covered the address, so the VmFlags line
    // taken belongs to that mapping.
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        // Only a header parses as hex, dash, hex: "7f00-7f80 rw-p" gives 0x7f00 and 0x7f80. A
        // field line such as "Size: 4 kB" fails at the first number and leaves `inside` as it was.
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

TEST(LargeBlockTest, EachSizeGetsAZeroedBlockOfItsOwnKind) {
    struct Case {
        size_t bytes;
        bool mapped;
    };
    // The sizes just below and at kLargeBlockThreshold pin the byte where mapping begins. One byte
    // over a huge page checks that Size() reports what was asked for, not a rounded length.
    const Case cases[] = {
        {1, false},
        {4095, false},
        {kLargeBlockThreshold - 1, false},
        {kLargeBlockThreshold, true},
        {kHugePageSize, true},
        {kHugePageSize + 1, true},
        {size_t{3840} * 2 * 2160, true},  // a 16-bit 4K screen, not a whole number of huge pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        LargeBlock block = LargeBlock::Allocate(c.bytes, BlockFill::Zeroed);
        ASSERT_TRUE(block);
        EXPECT_EQ(block.Size(), c.bytes);
        EXPECT_EQ(block.Mapped(), c.mapped);
        // A huge page can only back memory aligned to its own size, so a mapped block must start
        // on such a boundary.
        if (c.mapped) EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Data()) % kHugePageSize, 0u);
        else EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Data()) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(AllZero(block));
        // Every byte belongs to the caller, the last one too.
        std::fill(block.Data(), block.Data() + block.Size(), std::byte{0xA5});
        EXPECT_EQ(block.Data()[c.bytes - 1], std::byte{0xA5});
    }
}

TEST(LargeBlockTest, ScreenSizedBlocksAreMarkedForHugePages) {
    std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!thp) GTEST_SKIP() << "this kernel has no transparent huge pages";
    for (const BlockFill fill : {BlockFill::Zeroed, BlockFill::Overwritten}) {
        LargeBlock block = LargeBlock::Allocate(size_t{1920} * 2 * 1080, fill);
        const std::string flags = MappingFlags(block.Data());
        ASSERT_FALSE(flags.empty());
        // "hg" is the kernel's flag for a mapping advised to use huge pages; the leading space
        // ties the match to the start of a flag.
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
}

TEST(LargeBlockTest, AnEmptyRequestHoldsNothingAndAnImpossibleOneThrows) {
    const int64_t live = LargeBlock::LiveBlocks();
    LargeBlock none = LargeBlock::Allocate(0, BlockFill::Zeroed);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Size(), 0u);
    // The first two lie so near the top of size_t that rounding up or padding by a huge page can
    // wrap to a small size. 2^60 leaves room for the sum but exceeds what a process can address.
    for (const size_t bytes : {SIZE_MAX, SIZE_MAX - kHugePageSize, size_t{1} << 60}) {
        EXPECT_THROW(LargeBlock::Allocate(bytes, BlockFill::Overwritten), std::bad_alloc) << bytes;
    }
    EXPECT_EQ(LargeBlock::LiveBlocks(), live);
}

TEST(LargeBlockTest, OwnershipMovesAndEveryBlockIsGivenBack) {
    const int64_t live = LargeBlock::LiveBlocks();
    {
        std::vector<LargeBlock> blocks;
        for (const size_t bytes : {size_t{100}, kLargeBlockThreshold, size_t{5} << 20}) {
            blocks.push_back(LargeBlock::Allocate(bytes, BlockFill::Overwritten));
            blocks.push_back(LargeBlock::Allocate(bytes, BlockFill::Zeroed));
        }
        // Three sizes in two fills make six. The vector moves its blocks as it grows, so a move
        // that duplicated or lost one would show here.
        EXPECT_EQ(LargeBlock::LiveBlocks(), live + 6);
        LargeBlock moved = std::move(blocks.front());
        EXPECT_FALSE(blocks.front());
        EXPECT_EQ(moved.Size(), 100u);
        moved = std::move(blocks.back());  // the 100 bytes go back here
        EXPECT_EQ(moved.Size(), size_t{5} << 20);
        EXPECT_EQ(LargeBlock::LiveBlocks(), live + 5);
    }
    EXPECT_EQ(LargeBlock::LiveBlocks(), live);
}

}  // namespace
}  // namespace orrin
