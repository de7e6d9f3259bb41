/*
 * Makes a private System V segment, maps it here and has the X server attach it; a failure on the
 * way undoes the earlier steps and yields an empty segment.
 */
#include "platform/x11/shm_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace orrin {

void ShmSegment::Unmap::operator()(void* memory) const { shmdt(memory); }

ShmSegment ShmSegment::Attach(xcb_connection_t* connection, size_t bytes) {
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return {};
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return {};
    }
    ShmSegment segment;
    segment.memory_.reset(memory);
    const uint32_t name = xcb_generate_id(connection);
    // Checked, so the server's answer is in before the segment is marked for removal below.
    auto error =
        Owned(xcb_request_check(connection, xcb_shm_attach_checked(connection, name, static_cast<uint32_t>(id), 0)));
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides have let go
    if (error) return {};
    segment.attached_ = XcbResource<&xcb_shm_detach>(connection, name);
    return segment;
}

}  // namespace orrin
