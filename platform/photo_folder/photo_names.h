#pragma once
// What a file's name tells of it: whether it is taken for a photograph, where
// it comes in a folder's natural order, and how it is printed.

#include <string>
#include <string_view>

namespace orrin {

// A name whose extension (case-insensitive) is one of a photograph's: JPEG,
// PNG, WebP, BMP, TIFF, GIF, HEIC/HEIF and AVIF. The content decides later
// whether it really is one.
[[nodiscard]] bool IsPhotoName(std::string_view name);

// Hidden, as file managers hide it: the name starts with a dot.
[[nodiscard]] bool IsHiddenName(std::string_view name);

// Natural order, as people sort names: runs of digits compare by their
// number (img2 before img10), letters without regard to ASCII case; names
// that still tie are told apart by their bytes, so the order is total.
[[nodiscard]] bool NaturalLess(std::string_view a, std::string_view b);

// A name or path as a terminal can show it: bytes that are not UTF-8 and
// control characters become \xNN escapes, and a long one is cut short
// (never inside a character). Names are bytes on Linux, and a photo whose
// name is in an old 8-bit encoding is still the user's photo: it is shown,
// and only its printed name is escaped.
[[nodiscard]] std::string ShownName(std::string_view name);

}  // namespace orrin
