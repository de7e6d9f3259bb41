#pragma once
// What the saver and its photo helper say to each other over a
// SOCK_SEQPACKET socket pair: once the helper is sandboxed it sends one
// HelperReady; then for each photograph the saver sends one HelperRequest
// with two descriptors (the photo file, read only, and the memory for the
// pixels, a sealed memfd of exactly width x height x 2 bytes) and the helper
// answers with one HelperReply.

#include <cstdint>

namespace orrin {

inline constexpr uint32_t kHelperProtocol = 0x4F500001;  // "OP", version 1
// The socket's number in the helper; every other descriptor above 2 is closed.
inline constexpr int kHelperSocket = 3;

struct HelperReady {
    uint32_t protocol = kHelperProtocol;
};

struct HelperRequest {
    uint32_t protocol = kHelperProtocol;
    int32_t width = 0;
    int32_t height = 0;
    int32_t framing = 0;
};

struct HelperReply {
    uint32_t protocol = kHelperProtocol;
    uint32_t made = 0;  // 1: the pixels are there
    uint64_t cpuMicroseconds = 0;  // the helper's own, all photos so far
    uint64_t peakKib = 0;  // its largest resident size so far
    char message[160] = {};  // why not, one line
};

}  // namespace orrin
