#pragma once
// Text helpers with the platform's rules: character-based
// substrings of UTF-8 text, lower-casing and string-to-integer conversion.

#include <cstdint>
#include <string>

namespace orrin {

// Substring of UTF-8 text by 1-based character position and length; empty
// when the position lies beyond the end.
std::string Copy(const std::string& text, int position, int count);
// Lower-cases letters (Unicode case mapping, so Latin-1 capitals too).
std::string AnsiLowerCase(const std::string& text);

// Decimal digits, optionally after blanks and a sign; or a hexadecimal
// number after a $, x or 0x prefix (a 32-bit pattern, so $FFFFFFFF is -1).
// Anything else raises EConvertError "'<text>' は整数ではありません".
int32_t StrToInt(const std::string& text);

}  // namespace orrin
