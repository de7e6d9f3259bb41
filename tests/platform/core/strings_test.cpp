/*
 * Pins down the text helpers: StrToInt takes a fixed set of decimal and hexadecimal forms and
 * throws for the rest, while Copy and AnsiLowerCase work on characters of UTF-8 text.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace orrin {
namespace {

struct IntCase {
    const char* text;
    int32_t value;
};

TEST(StrToInt, AcceptsThePlatformForms) {
    // Hexadecimal may fill all 32 bits and wraps to the signed value, so $FFFFFFFF is -1; decimal
    // must fit the signed range.
    const IntCase cases[] = {
        {"0", 0},           {"123", 123},          {"00123", 123},     {"+123", 123},
        {"-123", -123},     {"   42", 42},         {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},                {"$1F", 31},        {"x1f", 31},
        {"X1F", 31},        {"0x1F", 31},          {"0X1f", 31},       {"-$10", -16},
        {"$FFFFFFFF", -1},  {"0x80000000", INT32_MIN},                 {"$0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsEverythingElseWithTheConversionMessage) {
    // Leading spaces are accepted, but not a trailing space, a tab or a full-width digit.
    const char* cases[] = {"",      " ",     "-",       "+",         "abc",  "12a", "12 ",        "1 2",
                           "$",     "0x",    "x",       "$G",        "1.5",  "--1", "2147483648", "-2147483649",
                           "$1FFFFFFFF",     "\t5",     "５"};
    for (const char* text : cases) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' は整数ではありません");
        }
    }
}

// Positions count from 1, and a start past the end gives an empty result.
TEST(Copy, TakesCharactersNotBytes) {
    EXPECT_EQ(Copy("/s", 2, 1), "s");
    EXPECT_EQ(Copy("s", 2, 1), "");
    EXPECT_EQ(Copy("", 2, 1), "");
    EXPECT_EQ(Copy("/c:1234", 2, 1), "c");
    EXPECT_EQ(Copy("／ｓ", 2, 1), "ｓ");
    EXPECT_EQ(Copy("ab", 5, 1), "");
    EXPECT_EQ(AnsiLowerCase("S"), "s");
    EXPECT_EQ(AnsiLowerCase("ÄC"), "äc");
}

}  // namespace
}  // namespace orrin
