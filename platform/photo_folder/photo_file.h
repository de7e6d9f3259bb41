#pragma once
// Opening one photo of the user's folder for its decoder, so that whatever
// sits behind the name costs only that photo: the open never waits for a
// writer (a FIFO) or a device, takes no controlling terminal and is closed
// across exec; then only a regular file of a sane size is kept. A link to a
// device, a link loop or a file the user cannot read fails here with the
// system's reason.
//
// An open can still wait on a file system whose server has gone away: call
// it on a thread of the folder's own, never on the user-interface thread or
// the shared workers.

#include <cstdint>
#include <string>

#include "platform/core/error.h"
#include "platform/core/fd.h"

namespace orrin {

// Larger files are not photographs a screen can use (a 100-megapixel camera
// file is about 60 MB): refused before anyone reads them.
inline constexpr int64_t kMaxPhotoFileBytes = int64_t{256} << 20;

struct PhotoFile {
    Fd fd;
    int64_t size = 0;
};

[[nodiscard]] Expected<PhotoFile> OpenPhoto(const std::string& path);

// The system's words for an errno value; safe on any thread.
[[nodiscard]] std::string SystemReason(int error);

}  // namespace orrin
