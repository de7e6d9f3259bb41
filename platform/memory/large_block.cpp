/*
 * Hands out owned memory blocks, mapped directly when large and taken from the heap otherwise.
 * Allocate records in mapped_ which way was used, and Free relies on that to release the block the
 * same way. A process-wide counter rises once per allocation and falls once per release; moves
 * leave it alone.
 */
#include "platform/memory/large_block.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace orrin {
namespace {

std::atomic<int64_t> liveBlocks{0};

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// `bytes` (a multiple of 2 MiB) at a 2 MiB boundary: map one huge page more
// than needed and give back the ends that lie outside the aligned part.
std::byte* MapAligned(size_t bytes) {
    if (bytes > SIZE_MAX - kHugePageSize) throw std::bad_alloc();
    // For 2 MiB with the mapping at 5 MiB, the span is 5 to 9 MiB, the aligned part 6 to 8, and 1
    // MiB is given back at each end.
    const size_t span = bytes + kHugePageSize;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start, kHugePageSize);
    const size_t head = aligned - start;
    const size_t tail = span - head - bytes;
    if (head > 0) munmap(raw, head);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    auto* data = reinterpret_cast<std::byte*>(aligned);
    // Advice only: where the kernel has no huge pages the block works all the same.
    madvise(data, bytes, MADV_HUGEPAGE);
    return data;
}

}  // namespace

void AdviseHugePages(void* data, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Rounds inward, so neighbouring memory is not advised: 6 MiB starting at 1 MiB gives 2 to 6
    // MiB. A range holding no whole block ends with first >= end and is skipped.
    const uintptr_t first = RoundUp(start, kHugePageSize);
    const uintptr_t end = (start + bytes) / kHugePageSize * kHugePageSize;
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

LargeBlock LargeBlock::Allocate(size_t bytes, BlockFill fill) {
    LargeBlock block;
    if (bytes == 0) return block;
    if (bytes >= kLargeBlockThreshold) {
        const size_t mapped = RoundUp(bytes, kHugePageSize);
        // RoundUp wraps for sizes near SIZE_MAX, which shows as a result smaller than the request.
        if (mapped < bytes) throw std::bad_alloc();
        block.data_ = MapAligned(mapped);
        block.mapped_ = mapped;
    } else {
        void* memory = fill == BlockFill::Zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
        if (memory == nullptr) throw std::bad_alloc();
        block.data_ = static_cast<std::byte*>(memory);
    }
    block.size_ = bytes;
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    // Without this test a self-move would free the block it is meant to keep.
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

void LargeBlock::Free() noexcept {
    if (data_ == nullptr) return;
    if (mapped_ != 0) munmap(data_, mapped_);
    else std::free(data_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

int64_t LargeBlock::LiveBlocks() { return liveBlocks.load(std::memory_order_relaxed); }

}  // namespace orrin
