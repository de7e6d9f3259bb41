#pragma once
// ShmPool: memory shared with the compositor (an anonymous memory file,
// mapped here and handed over as a wl_shm_pool) that buffers are cut from.
// The pages come only when first written.
//
//   ShmPool pool = ShmPool::Create(shm, bytes);        // empty on failure
//   WlBuffer b = pool.MakeBuffer(0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/wayland/wayland_handles.h"

namespace orrin {

class ShmPool {
public:
    ShmPool() = default;
    // `bytes` of shared memory; the pool's events (none) and its buffers'
    // go to the queue of `shm`. Empty when the memory cannot be had or is
    // beyond what the protocol can name.
    [[nodiscard]] static ShmPool Create(wl_shm* shm, size_t bytes);

    explicit operator bool() const { return pool_ != nullptr; }
    std::byte* Memory() const { return static_cast<std::byte*>(mapping_.get()); }
    size_t Size() const { return size_; }

    // A buffer over [offset, offset + stride * height) of the pool; null if
    // that is not inside it.
    [[nodiscard]] WlBuffer MakeBuffer(size_t offset, int32_t width, int32_t height, int32_t stride,
                                      uint32_t format) const;

private:
    struct Unmap {
        size_t size;
        void operator()(void* memory) const;
    };
    std::unique_ptr<void, Unmap> mapping_{nullptr, Unmap{0}};
    size_t size_ = 0;
    WlShmPool pool_;
};

}  // namespace orrin
