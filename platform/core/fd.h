#pragma once
// The owner of one open file descriptor: it closes it on every path, exactly
// once, and a moved-from owner holds nothing. Header only and free of Qt, so
// that the layers without Qt (storage, the idle watch) share it.

#include <unistd.h>

#include <utility>

namespace orrin {

class Fd {
public:
    constexpr Fd() = default;
    constexpr explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool ok() const { return fd_ >= 0; }
    explicit operator bool() const { return ok(); }

    // Closes what is held and takes `fd` (nothing when -1).
    void reset(int fd = -1) {
        if (fd == fd_) return;
        Close();
        fd_ = fd;
    }
    // Hands the descriptor over to a caller that closes it; this holds nothing.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    void Close() {
        // After close fails, even with EINTR, Linux has released the number:
        // never try again, or another thread's new descriptor could be closed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

}  // namespace orrin
