/*
 * Checks a registry export that is parsed, searched, changed and written back as text. Most tests
 * build a text from the shared key and head, parse it, and compare three things: the values found,
 * the lines reported as unreadable, and the bytes that Serialize gives. Together they hold the
 * document to one promise: unreadable input is kept and reported but costs no other value, and a
 * save alters only the lines of the values that were set. Line numbers in the expectations count
 * from 1 in the text as written, continuation lines included.
 */
#include "platform/storage/hive_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orrin {
namespace {

const std::string kKey = "HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1";
const std::string kHead = "REGEDIT4\n\n[" + kKey + "]\n";

// The four bytes lie low byte first, as a registry DWORD is stored: 0x32 becomes 32 00 00 00.
HiveValue Dword(std::string name, uint32_t n) {
    return HiveValue{std::move(name), REG_DWORD,
                     {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}};
}

// For ASCII only: each character becomes one two-byte unit by adding a zero byte. The braces build
// a string of exactly two characters, so the zero is kept and does not end it.
std::string Utf16Le(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}
std::string Utf16Be(std::string_view ascii) {
    std::string out = "\xFE\xFF";
    for (char c : ascii) out += std::string{'\0', c};
    return out;
}

std::string Repeat(const std::string& line, size_t times) {
    std::string out;
    out.reserve(line.size() * times);
    for (size_t i = 0; i < times; ++i) out += line;
    return out;
}
// Consecutive line numbers: Lines(4, 3) is 4, 5, 6.
std::vector<size_t> Lines(size_t first, size_t count) {
    std::vector<size_t> lines(count);
    for (size_t i = 0; i < count; ++i) lines[i] = first + i;
    return lines;
}

TEST(HiveDocument, ParsesEveryValueForm) {
    const auto doc = HiveDocument::Parse(kHead +
                                         "\"Speed\"=dword:00000032\n"
                                         "\"Text\"=\"say \\\"hi\\\" \\\\ there\"\n"
                                         "\"Bin\"=hex:01,ff,10\n"
                                         "\"Five\"=hex(4):01,02,03,04,05\n"
                                         "\"Long\"=hex:01,02,\\\n"
                                         "  03,04\n"
                                         "@=\"default\"\n");
    // None of these forms may be reported, including the value that a trailing backslash carries
    // on to an indented second line.
    EXPECT_TRUE(doc.Problems().empty());
    // Found by a name in another case, yet returned with the name as the file spells it. The
    // digits are hexadecimal, so 00000032 is 0x32, or 50.
    EXPECT_EQ(doc.FindValue(kKey, "speed"), Dword("Speed", 0x32));
    EXPECT_EQ(doc.FindValue(kKey, "Text")->data, (std::vector<uint8_t>{'s', 'a', 'y', ' ', '"', 'h', 'i', '"', ' ',
                                                                       '\\', ' ', 't', 'h', 'e', 'r', 'e', 0}));
    EXPECT_EQ(doc.FindValue(kKey, "Bin")->data, (std::vector<uint8_t>{1, 0xff, 0x10}));
    // The type comes from the number in brackets and is kept although five bytes do not make a
    // DWORD; the parser does not change or drop data over its length.
    EXPECT_EQ(doc.FindValue(kKey, "Five")->type, REG_DWORD);
    EXPECT_EQ(doc.FindValue(kKey, "Five")->data.size(), 5u);
    EXPECT_EQ(doc.FindValue(kKey, "Long")->data, (std::vector<uint8_t>{1, 2, 3, 4}));
    // The value written as @ has the empty name.
    EXPECT_EQ(doc.FindValue(kKey, "")->type, REG_SZ);
    // The file has no section for this key: it exists as a parent of the one that is named. The
    // next check ends in the middle of a name, which is no key even though the text is a prefix of
    // one.
    EXPECT_TRUE(doc.KeyExists("hkey_local_machine\\software\\veltrane"));
    EXPECT_FALSE(doc.KeyExists("HKEY_LOCAL_MACHINE\\Software\\Velt"));
}

// A line that cannot be read costs nothing else: every other value is read,
// in Orrin's key and in the others, and the line is listed as it stands.
TEST(HiveDocument, ALineThatCannotBeReadCostsNoOtherValue) {
    const std::string other = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Other]\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> problemLines;
    };
    // Each text holds Speed = 0x10 where it can still be read, mostly after the bad line. Up to
    // eight digits are accepted, so dword:10 is good and nine digits are not. When a key line is
    // cut or deletes a key, the values below it are listed too, rather than given to the key
    // before. The very long runs of lines that each ask for the next must be reported line by
    // line; a parser that read on from every one of them to the end of the run would do hundreds
    // of millions of steps.
    const Case cases[] = {
        {"bad dword digits", other + "\"A\"=dword:zzzz\n\n" + kHead.substr(10) + "\"Speed\"=dword:10\n", {3}},
        {"blank after dword", kHead + "\"Speed2\"=dword: x\n\"Speed\"=dword:00000010\n", {4}},
        {"nine-digit dword", other + "\"A\"=dword:123456789\n[" + kKey + "]\n\"Speed\"=dword:10\n", {3}},
        {"a key to delete", "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\Gone]\n\"A\"=dword:1\n[" + kKey + "]\n\"Speed\"=dword:10\n",
         {2, 3}},
        {"unterminated quote", kHead + "\"Speed\"=dword:10\n\"Name\"=\"open\n", {5}},
        {"a cut file", kHead + "\"Speed\"=dword:10\n\"Spe", {5}},
        {"a value outside any key", "REGEDIT4\n\"Loose\"=dword:1\n[" + kKey + "]\n\"Speed\"=dword:10\n", {2}},
        {"a cut key line", kHead + "\"Speed\"=dword:10\n[HKEY_LOCAL_MACHINE\\Cut\n\"B\"=dword:1\n", {5, 6}},
        {"a continuation that does not fit swallows nothing",
         kHead + "\"Bad\"=hex:zz,\\\n\"Speed\"=dword:10\n", {4}},
        {"a comment that ends in a backslash swallows nothing",
         kHead + "\"Long\"=hex:01,\\\n  02\n; see below \\\n\"Speed\"=dword:10\n", {}},
        {"a line that starts a value never continues another",
         kHead + "\"A\"=\"\\\n\"\n\"Speed\"=dword:10\n", {4, 5}},
        {"forty thousand values that each ask for the next", kHead + Repeat("\"x\"=\\\n", 40000) +
                                                                 "\"Speed\"=dword:10\n", Lines(4, 40000)},
        {"twenty thousand defaults that each ask for the next", kHead + Repeat("@\\\n", 20000) +
                                                                    "\"Speed\"=dword:10\n", Lines(4, 20000)},
        {"a continuation that runs to the end of the file", kHead + "\"Speed\"=dword:10\n\"Long\"=hex:01,\\\n02,\\\n",
         {5, 6}},
        {"no header", "garbage\n[" + kKey + "]\n\"Speed\"=dword:10\n", {1}},
        {"version 5 header", "Windows Registry Editor Version 5.00\r\n\r\n[" + kKey + "]\r\n\"Speed\"=dword:00000010\r\n", {}},
        {"UTF-16 little-endian export", Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[" + kKey +
                                                "]\r\n\"Speed\"=dword:00000010\r\n"), {}},
        {"UTF-16 big-endian", Utf16Be("REGEDIT4\n[" + kKey + "]\n\"Speed\"=dword:00000010\n"), {}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFREGEDIT4\r\n[" + kKey + "]\r\n\"Speed\"=dword:10\r\n", {}},
    };
    for (const auto& c : cases) {
        const auto doc = HiveDocument::Parse(c.text);
        // The one check that matters in every case: the good value is found, with its own name and
        // data, whatever surrounds it.
        EXPECT_EQ(doc.FindValue(kKey, "Speed"), Dword("Speed", 0x10)) << c.what;
        std::vector<size_t> lines;
        for (const auto& p : doc.Problems()) lines.push_back(p.line);
        // The first few are named, all of them counted.
        const size_t named = std::min(c.problemLines.size(), HiveDocument::kProblemsNamed);
        EXPECT_EQ(lines, std::vector<size_t>(c.problemLines.begin(), c.problemLines.begin() + static_cast<long>(named)))
            << c.what;
        // The count covers the lines beyond those named: the case of forty thousand lists
        // kProblemsNamed of them and still counts 40000.
        EXPECT_EQ(doc.ProblemCount(), c.problemLines.size()) << c.what;
        // Nothing changed: the same bytes come back.
        if (c.text.find("garbage") == std::string::npos) {
            // Left out for the text whose first line is no header, since a save may put a header
            // in front of it.
            EXPECT_EQ(doc.Serialize(), c.text) << c.what;
        }
    }
    // A problem carries the line as written, without its line ending.
    EXPECT_EQ(HiveDocument::Parse(other + "\"A\"=dword:zzzz\n").Problems().at(0).text, "\"A\"=dword:zzzz");
}

// A file of many bad lines names the first few and counts the rest; every
// one of them is still kept, and the values between them still read.
TEST(HiveDocument, ManyUnreadableLinesAreCountedAndKept) {
    std::string text = "REGEDIT4\n[" + kKey + "]\n";
    for (int i = 0; i < 50; ++i) text += "bad line " + std::to_string(i) + "\n";
    text += "\"Speed\"=dword:00000010\n";
    for (int i = 0; i < 50; ++i) text += "@\\\n";
    const auto doc = HiveDocument::Parse(text);
    // Fifty bad lines and fifty defaults: no default swallows the one after it, so each counts for
    // itself.
    EXPECT_EQ(doc.ProblemCount(), 100u);
    ASSERT_EQ(doc.Problems().size(), HiveDocument::kProblemsNamed);
    EXPECT_EQ(doc.Problems().front().line, 3u);
    // The lines are named in file order, so the last one named is the bad line numbered one below
    // the limit.
    EXPECT_EQ(doc.Problems().back().text, "bad line " + std::to_string(HiveDocument::kProblemsNamed - 1));
    EXPECT_EQ(doc.FindValue(kKey, "Speed"), Dword("Speed", 0x10));
    EXPECT_EQ(doc.Serialize(), text);
}

// Setting a value rewrites its own line and nothing else: comments, blank
// lines, line endings, stray carriage returns and unreadable lines stay
// where they were, and a second save gives the same bytes.
TEST(HiveDocument, ASaveChangesOnlyTheLinesOfTheValuesSet) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // with Speed = 0x10 and Speed2 = 0x20
    };
    // A new value goes after the last readable value of its key, ahead of any closing blank lines
    // and comments, or straight after the key line if none can be read. So with Speed=dword:zzzz
    // both values are written above that line, which stays. A rewritten line keeps its own ending,
    // and a new one follows the head of the file: in the stray carriage return case Speed keeps
    // its CRLF and Speed2 gets LF. A value that ran over several lines becomes one.
    const Case cases[] = {
        {"nothing stored", "", kHead + "\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n"},
        {"comments and blank lines inside the key",
         kHead + "; speed of the switch\n\"Speed\"=dword:00000001\n\n; end of the values\n\n[HKEY_LOCAL_MACHINE\\B]\n",
         kHead + "; speed of the switch\n\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n\n; end of the values\n\n"
                 "[HKEY_LOCAL_MACHINE\\B]\n"},
        {"a stray carriage return in a comment", kHead + "; a\rb\r\r\n\"Speed\"=dword:1\r\n",
         kHead + "; a\rb\r\r\n\"Speed\"=dword:00000010\r\n\"Speed2\"=dword:00000020\n"},
        {"CRLF throughout", "REGEDIT4\r\n\r\n[" + kKey + "]\r\n\"Speed\"=dword:1\r\n",
         "REGEDIT4\r\n\r\n[" + kKey + "]\r\n\"Speed\"=dword:00000010\r\n\"Speed2\"=dword:00000020\r\n"},
        {"a last line without its ending", kHead + "\"Speed\"=dword:1",
         kHead + "\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n"},
        {"unreadable lines and other keys", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=dword:zz\nodd line\n\n[" + kKey +
                                                "]\n\"Speed\"=dword:zzzz\n",
         "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=dword:zz\nodd line\n\n[" + kKey +
             "]\n\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n\"Speed\"=dword:zzzz\n"},
        {"a value continued over lines", kHead + "\"Speed\"=hex(4):01,\\\n  00,00,00\n; after\n",
         kHead + "\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n; after\n"},
        {"the key twice: the later value is the one read and written",
         kHead + "\"Speed\"=dword:1\n\n[HKEY_LOCAL_MACHINE\\B]\n\n[" + kKey + "]\n\"SPEED\"=dword:2\n",
         kHead + "\"Speed\"=dword:1\n\n[HKEY_LOCAL_MACHINE\\B]\n\n[" + kKey +
             "]\n\"SPEED\"=dword:00000010\n\"Speed2\"=dword:00000020\n"},
        {"another key only", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=\"y\"\n",
         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=\"y\"\n\n[" + kKey +
             "]\n\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n"},
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n" + kHead.substr(9) +
                                                       "\"Speed\"=dword:00000010\n\"Speed2\"=dword:00000020\n"},
        {"a UTF-16 export stays one", Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[" + kKey + "]\r\n"),
         Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n[" + kKey +
                 "]\r\n\"Speed\"=dword:00000010\r\n\"Speed2\"=dword:00000020\r\n")},
    };
    for (const auto& c : cases) {
        auto doc = HiveDocument::Parse(c.before);
        // The order matters to the expected text: Speed2 is new in every case and takes its place
        // after Speed.
        doc.SetValue(kKey, Dword("Speed", 0x10));
        doc.SetValue(kKey, Dword("Speed2", 0x20));
        const std::string once = doc.Serialize();
        EXPECT_EQ(once, c.after) << c.what;
        // Saving the same values again must change nothing: no second header, no repeated value
        // and no further blank line.
        auto again = HiveDocument::Parse(once);
        again.SetValue(kKey, Dword("Speed", 0x10));
        again.SetValue(kKey, Dword("Speed2", 0x20));
        EXPECT_EQ(again.Serialize(), once) << c.what;
        // The value keeps the name already in the file, so the text that spells it SPEED gives
        // SPEED back, although Speed was set.
        EXPECT_EQ(again.FindValue(kKey, "Speed"), Dword(c.before.find("SPEED") != std::string::npos ? "SPEED" : "Speed", 0x10))
            << c.what;
    }
}

TEST(HiveDocument, NamesCompareWithoutCaseAndKeepTheirCase) {
    HiveDocument doc;
    doc.SetValue("HKEY_LOCAL_MACHINE\\Key", Dword("Speed", 1));
    // Both names differ only in case from those above, so this replaces the data and keeps the
    // first spelling of key and value: the text below still says Key and Speed, now with 2.
    doc.SetValue("hkey_local_machine\\KEY", Dword("SPEED", 2));
    EXPECT_EQ(doc.KeyCount(), 1u);
    EXPECT_EQ(doc.Serialize(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Key]\n\"Speed\"=dword:00000002\n");
}

// Moving a short string copies its 14 characters to a new address, while a long one hands over its
// heap buffer. A document that finds keys and values by pointing into its text has to stay right
// in both cases.
TEST(HiveDocument, KeysAndValuesStayFoundAfterTheDocumentMoves) {
    // A text short enough to live inside the string object itself, and a long one.
    for (const std::string& text : {std::string("[K]\n@=dword:7\n"), "[" + std::string(200, 'K') + "]\n@=dword:7\n"}) {
        // The name between the brackets: "K" for the short text, 200 of them for the long one.
        const std::string key = text.substr(1, text.find(']') - 1);
        auto parsed = HiveDocument::Parse(text);
        HiveDocument doc;
        doc = std::move(parsed);
        // Filling the old object again overwrites storage that the moved document might still
        // point into, so a stale reference would show.
        parsed = HiveDocument::Parse("[Other]\n");  // what the moved-from document held is gone
        EXPECT_TRUE(doc.KeyExists(key)) << text;
        EXPECT_EQ(doc.FindValue(key, ""), Dword("", 7)) << text;
    }
}

TEST(HiveDocument, AKeyAddedAfterALookupHasItsParents) {
    auto doc = HiveDocument::Parse("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n");
    // Asked before the key is added, so that an answer or index kept from this lookup would be out
    // of date below.
    EXPECT_FALSE(doc.KeyExists("HKEY_LOCAL_MACHINE\\B"));
    // Creates one key three levels deep; B and B\C get no call of their own and must exist as its
    // parents.
    doc.CreateKey("HKEY_LOCAL_MACHINE\\B\\C\\D");
    EXPECT_TRUE(doc.KeyExists("hkey_local_machine\\b\\c"));
    EXPECT_TRUE(doc.KeyExists("HKEY_LOCAL_MACHINE\\B"));
    EXPECT_TRUE(doc.KeyExists("HKEY_LOCAL_MACHINE\\B\\C\\D"));
}

// The texts with zero bytes are built with an explicit length, which has to be changed along with
// them: the first is 17 bytes. "\0" and "4" are separate literals because "\04" would be read as a
// single character. The little-endian text holds a lone surrogate, then a proper pair, and ends in
// a single odd byte; the big-endian one ends in a lone low surrogate. Converting these to another
// encoding and back could lose them.
TEST(HiveDocument, TextComesBackByteForByte) {
    // Whatever the bytes, an unchanged document gives them back: odd UTF-16
    // lengths, unpaired surrogates, NULs, lone CRs, no final line ending.
    const std::string cases[] = {
        std::string("REGEDIT4\n\0\0x\r\r\n\"a", 17),
        "\xFF\xFE" + std::string("R\0E\0G\0E\0D\0I\0T\0" "4\0\n\0", 18) +
            std::string("\x00\xD8\n\0\x3D\xD8\x00\xDE", 8) + "\x41",
        "\xFE\xFF" + std::string("\0R\0E\0G\0E\0D\0I\0T\0" "4\0\n\xDC\x00", 20),
        "\xEF\xBB\xBFREGEDIT4",
        "REGEDIT4\n\n\r",
    };
    for (const auto& text : cases) EXPECT_EQ(HiveDocument::Parse(text).Serialize(), text);
}

}  // namespace
}  // namespace orrin
