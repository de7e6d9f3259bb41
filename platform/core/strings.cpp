/*
 * Substring, lower-casing and integer parsing for UTF-8 text. The first two go through QString to
 * work on characters instead of bytes; the parser reads bytes, since what it accepts is plain
 * ASCII, and every refusal throws with the whole original text in the message.
 */
#include "platform/core/strings.h"

#include <QList>
#include <QString>

#include "platform/core/exception.h"

namespace orrin {
namespace {

[[noreturn]] void NotAnInteger(const std::string& text) {
    throw EConvertError(FormatMessage("'%s' は整数ではありません", text));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Copy(const std::string& text, int position, int count) {
    if (position < 1 || count <= 0) return {};
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // In UCS-4 one element is one code point, so Copy("aあb", 2, 1) gives "あ" and a character
    // beyond 16 bits is not split.
    const auto ucs4 = s.toUcs4();
    const auto start = static_cast<qsizetype>(position - 1);
    if (start >= ucs4.size()) return {};
    // mid stops at the end of the text, so a count that is too large is harmless.
    const auto part = ucs4.mid(start, count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size()).toStdString();
}

std::string AnsiLowerCase(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

int32_t StrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A text that is empty, blank, or only a sign or prefix ends here.
    if (i >= text.size()) NotAnInteger(text);

    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) NotAnInteger(text);
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after each digit, so value stays within 32 bits before the next multiplication
        // and the 64-bit sum cannot overflow.
        if (value > 0xFFFFFFFFull) NotAnInteger(text);
    }
    if (hex) {
        // A hexadecimal number is a 32-bit pattern; the sign negates it with wrap-around.
        uint32_t bits = static_cast<uint32_t>(value);
        // "-$1" becomes 0xFFFFFFFF, which is -1.
        if (negative) bits = 0u - bits;
        return static_cast<int32_t>(bits);
    }
    if (negative) {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        if (value > 0x80000000ull) NotAnInteger(text);
        return static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    }
    if (value > 0x7FFFFFFFull) NotAnInteger(text);
    return static_cast<int32_t>(value);
}

}  // namespace orrin
