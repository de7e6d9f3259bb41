#include "platform/wayland/shm_pool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/core/fd.h"

namespace orrin {

void ShmPool::Unmap::operator()(void* memory) const { munmap(memory, size); }

ShmPool ShmPool::Create(wl_shm* shm, size_t bytes) {
    // The protocol gives pool sizes and offsets as signed 32-bit numbers.
    if (shm == nullptr || bytes == 0 || bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return {};
    const Fd fd(memfd_create("orrin-frames", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd) return {};
    ShmPool pool;
    if (ftruncate(fd.get(), static_cast<off_t>(bytes)) == 0) {
        // The size is fixed from now on: the compositor may rely on it.
        fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
        if (memory != MAP_FAILED) {
            pool.mapping_ = std::unique_ptr<void, Unmap>(memory, Unmap{bytes});
            pool.size_ = bytes;
            // The request carries a duplicate of the descriptor, made when it is sent.
            pool.pool_.reset(wl_shm_create_pool(shm, fd.get(), static_cast<int32_t>(bytes)));
        }
    }
    if (!pool.pool_) return {};
    return pool;
}

WlBuffer ShmPool::MakeBuffer(size_t offset, int32_t width, int32_t height, int32_t stride, uint32_t format) const {
    if (!pool_ || width <= 0 || height <= 0 || stride <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (offset > size_ || bytes > size_ - offset) return nullptr;
    return WlBuffer(wl_shm_pool_create_buffer(pool_.get(), static_cast<int32_t>(offset), width, height, stride, format));
}

}  // namespace orrin
