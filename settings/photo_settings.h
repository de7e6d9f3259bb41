#pragma once
// Where the saver's pictures come from: the built-in ten, or a folder of the
// user's own photographs with how each is framed and in which order they
// come. Stored beside the eight settings in the same key, but outside their
// all-or-nothing rule: a value that cannot be used falls back to its own
// default alone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/core/photo_choices.h"

namespace orrin {

struct PhotoSettings {
    std::string folder;  // a full path; empty for the built-in pictures
    Framing framing = Framing::Fill;
    PictureOrder order = PictureOrder::Shuffle;

    bool BuiltIn() const { return folder.empty(); }
    bool operator==(const PhotoSettings&) const = default;
};

// The registry values, read and written after the eight.
inline constexpr std::string_view kPhotoFolderValue = "PhotoFolder";    // REG_SZ
inline constexpr std::string_view kPhotoFramingValue = "PhotoFraming";  // REG_DWORD, a Framing
inline constexpr std::string_view kPhotoOrderValue = "PhotoOrder";      // REG_DWORD, a PictureOrder

// The words of the command line and of the reports, indexed by the stored number.
inline constexpr std::array<std::string_view, 3> kFramingNames{"fill", "fit", "stretch"};
inline constexpr std::array<std::string_view, 2> kPictureOrderNames{"shuffle", "name"};

std::optional<Framing> FramingFromNumber(int32_t stored);
std::optional<PictureOrder> PictureOrderFromNumber(int32_t stored);
std::optional<Framing> FramingNamed(std::string_view name);
std::optional<PictureOrder> PictureOrderNamed(std::string_view name);

// The longest folder path taken (PATH_MAX less its terminating zero).
inline constexpr size_t kMaxFolderPath = 4095;

// A folder as it was stored or given, as the saver takes it: empty stays
// empty (the built-in pictures); "~" or "~/..." is under `home`; anything
// else must be a full path without a zero byte, at most kMaxFolderPath long.
// Touches no file system: a folder on a server that went away must not hold
// anyone up here.
[[nodiscard]] Expected<std::string> FolderPath(const std::string& text, const char* home);

}  // namespace orrin
