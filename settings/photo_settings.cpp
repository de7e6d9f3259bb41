/*
 * Turns stored numbers and option words into the photo enums, and a folder's text into a full
 * path, with nothing or a failure reason for input that does not fit.
 */
#include "settings/photo_settings.h"

namespace orrin {
namespace {

// The names array only lends its length N as the upper bound: with three framings 2 is accepted,
// while 3 and -1 give nothing.
template <class E, size_t N>
std::optional<E> FromNumber(int32_t stored, const std::array<std::string_view, N>&) {
    if (stored < 0 || static_cast<size_t>(stored) >= N) return std::nullopt;
    return static_cast<E>(stored);
}

template <class E, size_t N>
std::optional<E> Named(std::string_view name, const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::optional<Framing> FramingFromNumber(int32_t stored) { return FromNumber<Framing>(stored, kFramingNames); }
std::optional<PictureOrder> PictureOrderFromNumber(int32_t stored) {
    return FromNumber<PictureOrder>(stored, kPictureOrderNames);
}
std::optional<Framing> FramingNamed(std::string_view name) { return Named<Framing>(name, kFramingNames); }
std::optional<PictureOrder> PictureOrderNamed(std::string_view name) {
    return Named<PictureOrder>(name, kPictureOrderNames);
}

Expected<std::string> FolderPath(const std::string& text, const char* home) {
    if (text.empty()) return text;
    std::string path = text;
    // With home "/home/u", "~/a" loses its first character and becomes "/home/u/a"; "~x/a" is not
    // expanded and fails the full-path test below.
    if (text == "~" || text.starts_with("~/")) {
        if (!home || home[0] != '/') return Fail("starts with ~ but there is no home folder");
        path = home + text.substr(1);
    }
    if (path.find('\0') != std::string::npos) return Fail("holds a zero byte");
    if (path.front() != '/') return Fail("is not a full path (one that starts with /)");
    // Measured after ~ is expanded, so the length of home counts too.
    if (path.size() > kMaxFolderPath) return Fail("is longer than a path can be");
    return path;
}

}  // namespace orrin
