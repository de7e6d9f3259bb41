/*
 * Judges and prints names as raw bytes, with no use of the locale. Letter case is folded for ASCII
 * alone, both in matching extensions and in sorting. Printing steps through a name one UTF-8
 * character at a time and escapes what does not decode or would act as a control.
 */
#include "platform/photo_folder/photo_names.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace orrin {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

constexpr std::array<std::string_view, 13> kPhotoExtensions = {
    "jpg", "jpeg", "jpe", "jfif", "png", "webp", "bmp", "tif", "tiff", "gif", "heic", "heif", "avif",
};

// The length of the UTF-8 character that starts `text`, or 0 when its bytes
// are no character (a stray continuation, an overlong form, a surrogate, a
// value past U+10FFFF, or a character cut off at the end).
size_t Utf8Length(std::string_view text) {
    // Bytes are read as unsigned, since a plain char may be negative from 0x80 up. The text must
    // not be empty, as its first byte is read at once.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t value = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    // E0 9F BF decodes to 0x7FF, which fits in two bytes and so is overlong.
    if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
    // F4 90 80 80 decodes to 0x110000, just past the last character, although its lead byte is
    // allowed.
    if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char hex[8];
        // The cast keeps a negative char from being widened to eight hex digits; an escape is four
        // characters.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<uint8_t>(c));
        out += hex;
    }
}

}  // namespace

bool IsPhotoName(std::string_view name) {
    const size_t dot = name.rfind('.');
    // ".jpg" alone has no name before its dot and does not count; "photo." has an empty extension,
    // which matches none.
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    for (const std::string_view known : kPhotoExtensions)
        if (EqualIgnoringAsciiCase(extension, known)) return true;
    return false;
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Walks both names together, taking digit runs as whole numbers and other bytes one by one. For
// img2 and img10 the runs are "2" and "10", and the shorter one comes first. Equal names give
// false, as std::sort requires.
bool NaturalLess(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    int zerosTie = 0;  // fewer leading zeros first, when nothing else tells the names apart
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const size_t runA = i;
            const size_t runB = j;
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            const size_t startA = i;
            const size_t startB = j;
            while (i < a.size() && IsDigit(a[i])) ++i;
            while (j < b.size() && IsDigit(b[j])) ++j;
            // Without leading zeros the longer number is the larger; of two as
            // long, the first differing digit decides. No overflow at any length.
            const std::string_view numberA = a.substr(startA, i - startA);
            const std::string_view numberB = b.substr(startB, j - startB);
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            const size_t zerosA = startA - runA;
            const size_t zerosB = startB - runB;
            // Only the first run that differs in zeros counts: a1 comes before a01 if the rest is
            // equal. For "0" against "00" both numbers are empty and the zeros alone decide.
            if (zerosTie == 0 && zerosA != zerosB) zerosTie = zerosA < zerosB ? -1 : 1;
            continue;
        }
        const char ca = LowerAscii(a[i]);
        const char cb = LowerAscii(b[j]);
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        if (ca != cb) return static_cast<uint8_t>(ca) < static_cast<uint8_t>(cb);
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size();  // the one that ended first
    if (zerosTie != 0) return zerosTie < 0;
    // Only ASCII case can still differ here, so "IMG.jpg" comes before "img.jpg".
    return a < b;
}

std::string ShownName(std::string_view name) {
    constexpr size_t kShown = 160;
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        // Tested before each character, so the text may pass 160 bytes by the last one added: at
        // 159, a four-byte character makes 163. A name that ends just as the limit is reached gets
        // no dots.
        if (out.size() >= kShown) return out + "...";
        const std::string_view rest = name.substr(i);
        const size_t length = Utf8Length(rest);
        const auto lead = static_cast<uint8_t>(rest[0]);
        // Control characters, C1 ones included, would move the terminal's cursor.
        const bool control = length == 1 ? (lead < 0x20 || lead == 0x7F)
                                         : (length == 2 && lead == 0xC2 && static_cast<uint8_t>(rest[1]) < 0xA0);
        if (length == 0) {
            // Only one byte is given up, and decoding starts afresh at the next, so readable
            // characters after a bad byte are kept.
            AppendEscaped(out, rest.substr(0, 1));
            ++i;
        } else if (control) {
            AppendEscaped(out, rest.substr(0, length));
            i += length;
        } else {
            out.append(rest.substr(0, length));
            i += length;
        }
    }
    return out;
}

}  // namespace orrin
