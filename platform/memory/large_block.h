#pragma once
// Memory for large pixel buffers (screen-sized bitmaps and surfaces).
//
//   LargeBlock block = LargeBlock::Allocate(bytes, BlockFill::Zeroed);
//   std::byte* p = block.Data();   // freed when the block goes
//
// A request of kLargeBlockThreshold bytes or more is mapped on its own, in
// whole 2 MiB blocks aligned to 2 MiB, and marked for transparent huge pages:
// filling a screen-sized buffer for the first time then costs one page fault
// per 2 MiB instead of one per 4 KiB. Such memory arrives zeroed from the
// kernel, so it is never cleared again. A smaller request comes from the heap
// and is cleared only when asked for (BlockFill::Zeroed): memory whose every
// byte is written next is asked for with BlockFill::Overwritten.

#include <cstddef>
#include <cstdint>

namespace orrin {

enum class BlockFill { Zeroed, Overwritten };

// Marks the whole 2 MiB blocks inside memory that nothing has touched yet
// (a large buffer just reserved from the heap) for transparent huge pages,
// so that filling it costs one page fault per 2 MiB. Advice only.
void AdviseHugePages(void* data, size_t bytes);

inline constexpr size_t kHugePageSize = size_t{2} << 20;
inline constexpr size_t kLargeBlockThreshold = size_t{1} << 20;

class LargeBlock {
public:
    LargeBlock() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    static LargeBlock Allocate(size_t bytes, BlockFill fill);

    ~LargeBlock() { Free(); }
    LargeBlock(LargeBlock&& other) noexcept { *this = static_cast<LargeBlock&&>(other); }
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    std::byte* Data() const { return data_; }
    size_t Size() const { return size_; }  // the bytes asked for
    bool Mapped() const { return mapped_ != 0; }
    explicit operator bool() const { return data_ != nullptr; }

    // Blocks alive in the process (mapped and heap), for finding leaks.
    static int64_t LiveBlocks();

private:
    void Free() noexcept;

    std::byte* data_ = nullptr;
    size_t size_ = 0;
    size_t mapped_ = 0;  // bytes mapped at data_, 0 for heap memory
};

}  // namespace orrin
