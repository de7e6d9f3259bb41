/*
 * Turns a hive's raw bytes into UTF-8 text and back, so that text nobody edited returns to the
 * same bytes. DecodeHiveText picks the encoding from the byte-order mark, strips the mark and
 * converts UTF-16 units; EncodeHiveText puts the mark back and reverses the conversion. The caller
 * has to carry the encoding and the tail from the first call to the second, since neither can be
 * recovered from the text.
 */
#include "platform/storage/hive_text.h"

#include <cstdint>
#include <utility>

namespace orrin {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Surrogate values get the ordinary three-byte form instead of being refused; DecodeUtf16 relies
// on this for unpaired ones. Callers pass at most 0x10FFFF, the largest value a surrogate pair
// yields.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads bytes i and i + 1 without a bounds check, so callers test the range first.
uint16_t Unit(std::string_view bytes, size_t i, bool bigEndian) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    return bigEndian ? static_cast<uint16_t>(b0 << 8 | b1) : static_cast<uint16_t>(b1 << 8 | b0);
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint16_t u = Unit(bytes, i, bigEndian);
        // A high surrogate in the last unit has no partner to read, so the range test sends it to
        // the unpaired case.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const uint16_t low = Unit(bytes, i + 2, bigEndian);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);  // an unpaired surrogate too, so that it comes back unchanged
    }
    return out;
}

void AppendUnit(std::string& out, uint32_t u, bool bigEndian) {
    const auto hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    if (bigEndian) {
        out += hi;
        out += lo;
    } else {
        out += lo;
        out += hi;
    }
}

// Only ever given what DecodeUtf16 made, or text that the document itself
// wrote: ASCII, and strings between quotes only when they are UTF-8.
std::string EncodeUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        uint32_t c = b;
        size_t n = 1;
        if (b >= 0xF0) n = 4;
        else if (b >= 0xE0) n = 3;
        else if (b >= 0xC0) n = 2;
        // A sequence cut off by the end of the text falls back to one byte, written as a unit of
        // its own value, so the reads below stay in range.
        if (i + n > text.size()) n = 1;
        if (n == 2) c = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu);
        if (n == 3)
            c = (b & 0x0Fu) << 12 | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 6 |
                (static_cast<uint8_t>(text[i + 2]) & 0x3Fu);
        if (n == 4)
            c = (b & 0x07u) << 18 | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 12 |
                (static_cast<uint8_t>(text[i + 2]) & 0x3Fu) << 6 | (static_cast<uint8_t>(text[i + 3]) & 0x3Fu);
        i += n;
        if (c >= 0x10000) {
            // Reverses the pairing in DecodeUtf16: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and lower bits 0x200 give DE00.
            c -= 0x10000;
            AppendUnit(out, 0xD800 + (c >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + (c & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, c, bigEndian);
        }
    }
    return out;
}

// substr clamps to the length of s, so a shorter text compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

DecodedHiveText DecodeHiveText(std::string owned) {
    DecodedHiveText d;
    // A view into owned: it must not be used once owned has been erased from or moved.
    const std::string_view bytes = owned;
    if (StartsWith(bytes, kUtf8Bom)) {
        d.encoding = HiveEncoding::Utf8Bom;
        owned.erase(0, kUtf8Bom.size());
        d.text = std::move(owned);
        return d;
    }
    const bool le = StartsWith(bytes, kUtf16LeBom);
    const bool be = StartsWith(bytes, kUtf16BeBom);
    if (!le && !be) {
        d.text = std::move(owned);
        return d;
    }
    d.encoding = le ? HiveEncoding::Utf16Le : HiveEncoding::Utf16Be;
    std::string_view units = bytes.substr(2);
    // An odd last byte is half a unit; it is kept in the tail and written back after the encoded
    // text.
    if (units.size() % 2) {
        d.tail.assign(units.substr(units.size() - 1));
        units.remove_suffix(1);
    }
    d.text = DecodeUtf16(units, be);
    return d;
}

std::string EncodeHiveText(HiveEncoding encoding, std::string_view text, std::string_view tail) {
    switch (encoding) {
        case HiveEncoding::Utf8: return std::string(text);
        case HiveEncoding::Utf8Bom: return std::string(kUtf8Bom) + std::string(text);
        case HiveEncoding::Utf16Le: return std::string(kUtf16LeBom) + EncodeUtf16(text, false) + std::string(tail);
        case HiveEncoding::Utf16Be: return std::string(kUtf16BeBom) + EncodeUtf16(text, true) + std::string(tail);
    }
    return std::string(text);
}

}  // namespace orrin
