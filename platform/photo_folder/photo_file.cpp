/*
 * Opens a file by its path, then judges the open descriptor instead of the path, so that the file
 * checked is the very one handed on.
 */
#include "platform/photo_folder/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace orrin {

std::string SystemReason(int error) {
    char buffer[128];
    return ::strerror_r(error, buffer, sizeof buffer);  // the GNU form: the text, maybe not in buffer
}

Expected<PhotoFile> OpenPhoto(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return Fail(SystemReason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Fail(SystemReason(errno));
    if (!S_ISREG(st.st_mode)) return Fail("not a regular file");
    if (st.st_size == 0) return Fail("empty");
    // A file of exactly 256 MB passes. Shifting the limit back by 20 bits gives the 256 in the
    // message.
    if (st.st_size > kMaxPhotoFileBytes)
        return Fail("larger than " + std::to_string(kMaxPhotoFileBytes >> 20) + " MB");
    return PhotoFile{std::move(fd), static_cast<int64_t>(st.st_size)};
}

}  // namespace orrin
