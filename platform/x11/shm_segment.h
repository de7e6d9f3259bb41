#pragma once
// ShmSegment: a System V shared-memory segment mapped here and attached to
// the X server (MIT-SHM), the memory a shared image lives in. Both sides let
// go when it goes; the kernel frees the segment once both have.

#include <xcb/shm.h>

#include <cstddef>
#include <memory>

#include "platform/x11/xcb_handles.h"

namespace orrin {

class ShmSegment {
public:
    ShmSegment() = default;
    // `bytes` of memory shared with the server of `connection`; empty when
    // the segment cannot be made or the server will not attach it.
    [[nodiscard]] static ShmSegment Attach(xcb_connection_t* connection, size_t bytes);

    // Lets go of it now, the server first.
    void Reset() {
        attached_.Reset();
        memory_.reset();
    }

    explicit operator bool() const { return memory_ != nullptr; }
    void* Memory() const { return memory_.get(); }
    // The server's name for it, for xcb_shm_put_image.
    uint32_t Id() const { return attached_.get(); }

private:
    struct Unmap {
        void operator()(void* memory) const;
    };
    std::unique_ptr<void, Unmap> memory_;
    XcbResource<&xcb_shm_detach> attached_;  // let go of by the server before the memory is unmapped here
};

}  // namespace orrin
