/*
 * Exercises TRegistry, a registry-style handle whose values live in the hive file of a temporary
 * config home. The fixture sets the folder and program name, a test may put a file in place with
 * WriteHive, and Open returns a handle whose answers and file are then checked. Written values are
 * held by the handle and seen by its own reads, but reach the file when the key closes or the
 * handle is destroyed. Failures arrive as ERegistryException, whose text ErrorOf hands back for
 * comparison.
 */
#include "platform/storage/registry.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/temp_config_home.h"

namespace orrin {
namespace {

// Has no root, since SetRootKey supplies it; in the file the path stands behind
// HKEY_LOCAL_MACHINE.
const std::string kPath = "Software\\Veltrane\\ScreenSaver\\Orrin1";

class RegistryTest : public ::testing::Test {
protected:
    // The first name is the folder under the config home, the second goes before each report. The
    // setting is global, so TearDown clears it for the next test; home is built before SetUp and
    // outlives TearDown.
    void SetUp() override { SetRegistryHome({"veltrane", "orrin"}); }
    void TearDown() override { SetRegistryHome({}); }

    test::TempConfigHome home;

    // Keeps the result of OpenKey in opened instead of asserting it, so a test can go on with a
    // handle whose open failed. Each call overwrites the last result.
    TRegistry Open(bool create = true) {
        TRegistry r(KEY_ALL_ACCESS);
        r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
        opened = r.OpenKey(kPath, create);
        return r;
    }
    // Replaces the whole file by one key at kPath. The values are complete lines, each with its
    // line feed, or nothing.
    void WriteHive(const std::string& values) {
        test::WriteFile(home.HivePath(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kPath + "]\n" + values);
    }
    // Turns a missing exception into the text "no error", so the comparison shows it. An exception
    // of another type passes through and fails the test.
    static std::string ErrorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const ERegistryException& e) {
            return e.Message();
        }
        return "no error";
    }
    bool opened = false;
};

TEST_F(RegistryTest, OpeningWithCreationCreatesTheKey) {
    auto r = Open();
    EXPECT_TRUE(opened);
    // The handle is still open here: the new key is in the file at once, while values wait for the
    // close.
    EXPECT_EQ(test::ReadFile(home.HivePath()), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kPath + "]\n");
    TRegistry other;
    other.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(other.OpenKey("software\\veltrane", false));  // a parent exists through its child
    EXPECT_FALSE(other.OpenKey("Software\\Nobody", false));
}

// The store names no program: the folder and the name before each report are
// the caller's, and without a folder nothing is opened or written anywhere.
TEST_F(RegistryTest, TheProgramGivesTheFolderAndTheNameOfItsReports) {
    SetRegistryHome({"elsewhere", "someprogram"});
    {
        auto r = Open();
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "elsewhere" / "system.reg"));
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "veltrane"));
    testing::internal::CaptureStderr();
    ReportRegistryTrouble("a report named after the program");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "someprogram: a report named after the program\n");

    SetRegistryHome({});
    // Clears what the first half left, so the empty config home at the end proves that the failed
    // open and write created nothing.
    std::filesystem::remove_all(home.Path() / "elsewhere");
    auto r = Open();
    EXPECT_FALSE(opened);
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST_F(RegistryTest, WritesAndReadsDwordsOfEveryValue) {
    auto r = Open();
    // The negative numbers check that the sign survives the unsigned hex of the file: -1 is stored
    // as ffffffff and must come back as -1.
    for (int32_t v : {0, 1, -1, 150, INT32_MIN, INT32_MAX}) {
        r.WriteInteger("Speed", v);
        EXPECT_EQ(r.ReadInteger("SPEED"), v);
    }
    r.CloseKey();
    // Of the six writes under one name only the last remains, INT32_MAX, which is 7fffffff.
    EXPECT_NE(test::ReadFile(home.HivePath()).find("\"Speed\"=dword:7fffffff"), std::string::npos);
}

TEST_F(RegistryTest, ReadFailuresCarryTheirTexts) {
    // Size decides which text comes: "50" with its terminating zero takes 3 bytes, fits the buffer
    // and fails by type, while "12345" takes 6 and fails as a value that could not be fetched. Bin
    // fits with 4 bytes, but is binary and no dword.
    WriteHive(
        "\"Text\"=\"50\"\n\"LongText\"=\"12345\"\n\"Five\"=hex(4):01,02,03,04,05\n\"Short\"=hex(4):01,02\n"
        "\"Bin\"=hex:01,02,03,04\n");
    auto r = Open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Missing"); }), "'Missing' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Text"); }), "'Text' のデータ型が不正です");
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Bin"); }), "'Bin' のデータ型が不正です");
    // Data that does not fit the 4-byte buffer fails before its type is looked at.
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("LongText"); }), "'LongText' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Five"); }), "'Five' の取得に失敗しました");
    // Fewer than four bytes are accepted, and the missing high ones count as zero: 01,02 is
    // 0x0201.
    EXPECT_EQ(r.ReadInteger("Short"), 0x0201);
}

TEST_F(RegistryTest, AHandleWithoutAKeyFailsEveryCall) {
    TRegistry r;
    // A root alone is no open key, so the calls below must throw and not fall back to the root.
    r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Speed"); }), "'Speed' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
}

TEST_F(RegistryTest, AnUnwritableHiveFailsTheOpenAndTheWrites) {
    test::WriteFile(home.Path() / "veltrane", "a file where the folder should be");
    // Creating the key already needs the file, so the trouble shows at the open and not only at
    // the first write.
    auto r = Open();
    EXPECT_FALSE(opened);
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
}

TEST_F(RegistryTest, AReadOnlyHandleOpensButDoesNotWrite) {
    WriteHive("\"Speed\"=dword:00000005\n");
    TRegistry r(KEY_READ);
    r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(kPath, false));
    EXPECT_EQ(r.ReadInteger("Speed"), 5);
    // The write call itself refuses, without waiting for the close.
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
}

TEST_F(RegistryTest, WritesKeepWhatOthersStored) {
    WriteHive("\"Speed\"=dword:00000005\n; kept\n");
    // The hive is rewritten as a whole, so the untouched value, the comment and this second key
    // must all be carried over.
    test::WriteFile(home.HivePath(), test::ReadFile(home.HivePath()) + "\n[HKEY_LOCAL_MACHINE\\Other]\n\"A\"=\"b\"\n");
    auto r = Open();
    r.WriteInteger("Speed2", 9);
    r.CloseKey();
    const auto text = test::ReadFile(home.HivePath());
    EXPECT_NE(text.find("\"Speed\"=dword:00000005"), std::string::npos);
    EXPECT_NE(text.find("; kept"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Other]\n\"A\"=\"b\""), std::string::npos);
}

// The writes through one open key replace the file once, when the key
// closes, on the file as it is then: what another process stored meanwhile stays.
TEST_F(RegistryTest, WritesLandTogetherWhenTheKeyCloses) {
    WriteHive("\"Speed\"=dword:00000005\n");
    const auto before = test::ReadFile(home.HivePath());
    auto r = Open();
    r.WriteInteger("Speed", 1);
    r.WriteInteger("Count", 2);
    EXPECT_EQ(r.ReadInteger("Speed"), 1);
    EXPECT_EQ(test::ReadFile(home.HivePath()), before);
    test::WriteFile(home.HivePath(), before + "\"Other\"=dword:00000007\n");  // another process's write
    r.CloseKey();
    // Speed keeps its place and takes the new data, Other comes from the file as it was at the
    // close, and Count, which is new, goes to the end.
    EXPECT_EQ(test::ReadFile(home.HivePath()),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kPath +
                  "]\n\"Speed\"=dword:00000001\n\"Other\"=dword:00000007\n\"Count\"=dword:00000002\n");
    EXPECT_FALSE(r.HasOpenKey());
    r.CloseKey();  // nothing left to write
}

// A file that cannot be written by the time the key closes fails the close,
// named after the first value written; a handle that goes without a close says so on standard error.
TEST_F(RegistryTest, AWriteThatCannotLandFailsTheClose) {
    for (const bool explicitClose : {true, false}) {
        std::vector<std::string> reports;
        SetRegistryTroubleSink([&](const std::string& text) { reports.push_back(text); });
        WriteHive("");
        {
            auto r = Open();
            r.WriteInteger("Speed", 1);
            r.WriteInteger("Count", 2);
            // The open has succeeded by now, so with a folder in the file's place the failure can
            // only come from the storing at the end.
            std::filesystem::remove(home.HivePath());
            std::filesystem::create_directory(home.HivePath());
            if (explicitClose) {
                EXPECT_EQ(ErrorOf([&] { r.CloseKey(); }), "'Speed' の設定に失敗しました");
                // A failed close still gives up the key and its pending writes. The destructor
                // then has nothing to report, which is why the explicit round expects no reports.
                EXPECT_FALSE(r.HasOpenKey());
            }
        }
        // Must come after the handle is gone, so its report is caught, and before reports goes out
        // of scope, as the sink refers to it.
        SetRegistryTroubleSink(nullptr);
        EXPECT_EQ(reports, explicitClose ? std::vector<std::string>{}
                                         : std::vector<std::string>{"settings could not be stored: " +
                                                                    home.HivePath().string() + ": not a regular file"});
        std::filesystem::remove(home.HivePath());
    }
}

// Strings go through the file and back byte for byte, in each encoding the
// file may have: quotes and backslashes escaped as the export format does,
// UTF-8 between the quotes, and what cannot stand there (line breaks, bytes
// that are no UTF-8, as a path may hold) as hex(1).
TEST_F(RegistryTest, StringsComeBackAsTheyWereWrittenInEveryEncoding) {
    struct Case {
        const char* what;
        std::string text;
        std::string line;  // how it stands in a UTF-8 file
    };
    // The hex(1) lines spell out the terminating zero as a last 00; the quoted ones leave it
    // implied. ED A0 80 and C0 AF follow the bit pattern of UTF-8, but the standard forbids
    // surrogates and overlong forms, so both have to go out as hex.
    const Case cases[] = {
        {"empty", "", "\"F\"=\"\""},
        {"plain path", "/home/u/Pictures", "\"F\"=\"/home/u/Pictures\""},
        {"quotes and backslashes", "C:\\a \"b\"\\", "\"F\"=\"C:\\\\a \\\"b\\\"\\\\\""},
        {"spaces at both ends, a tab", " a\tb ", "\"F\"=\" a\tb \""},
        {"Japanese", "/home/u/写真/桜", "\"F\"=\"/home/u/写真/桜\""},
        {"beyond the first plane", "/p/\xF0\x9F\x8C\xB8", "\"F\"=\"/p/\xF0\x9F\x8C\xB8\""},
        {"a line break", "a\nb", "\"F\"=hex(1):61,0a,62,00"},
        {"a byte that is no UTF-8", "/p/\xE9t\xE9", "\"F\"=hex(1):2f,70,2f,e9,74,e9,00"},
        {"a surrogate in UTF-8", "/\xED\xA0\x80", "\"F\"=hex(1):2f,ed,a0,80,00"},
        {"an overlong slash", "\xC0\xAF", "\"F\"=hex(1):c0,af,00"},
    };
    // The UTF-16 start is a two-byte mark and nine characters of two bytes, 20 in all; the length
    // is given because the text is full of zeros. The literal is split before the 4, as \04 would
    // be read as one octal escape.
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", "REGEDIT4\n"},
        {"UTF-16", std::string("\xFF\xFE" "R\0E\0G\0E\0D\0I\0T\0" "4\0\n\0", 20)},
    };
    for (const auto& [encoding, start] : files) {
        for (const auto& c : cases) {
            test::WriteFile(home.HivePath(), start);
            {
                auto r = Open();
                r.WriteString("F", c.text);
                // Answered from the handle's pending write; the read further down uses a new
                // handle and so tests the file.
                EXPECT_EQ(r.ReadString("f"), c.text) << c.what;
            }
            const std::string file = test::ReadFile(home.HivePath());
            // For UTF-16 only the string read back is compared, not the bytes of the file.
            if (std::string_view(encoding) == "UTF-8") {
                EXPECT_NE(file.find("\n" + c.line + "\n"), std::string::npos) << c.what << ": " << file;
            }
            // No creation is asked for: the key must be there from the first handle.
            auto r = Open(false);
            EXPECT_EQ(r.ReadString("F"), c.text) << encoding << ", " << c.what;
        }
    }
}

TEST_F(RegistryTest, StringReadsAndWritesFailWithTheirTexts) {
    // Only one zero at the very end is taken as the terminator: 61,62 has none and gives "ab",
    // while 61,00,62,00 loses the last and keeps the inner one.
    WriteHive("\"Number\"=dword:00000001\n\"Bin\"=hex:41,00\n\"Expand\"=hex(2):24,48,00\n\"Bare\"=hex(1):61,62\n"
              "\"Zero\"=hex(1):61,00,62,00\n");
    auto r = Open();
    EXPECT_EQ(ErrorOf([&] { r.ReadString("Missing"); }), "'Missing' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { r.ReadString("Number"); }), "'Number' のデータ型が不正です");
    EXPECT_EQ(ErrorOf([&] { r.ReadString("Bin"); }), "'Bin' のデータ型が不正です");
    EXPECT_EQ(r.ReadString("Expand"), "$H");    // read, not expanded
    EXPECT_EQ(r.ReadString("Bare"), "ab");      // no terminating zero
    EXPECT_EQ(r.ReadString("Zero"), std::string("a\0b", 3));
    // An inner zero can be read but not written.
    EXPECT_EQ(ErrorOf([&] { r.WriteString("Nul", std::string("a\0b", 3)); }), "'Nul' の設定に失敗しました");
    TRegistry closed;
    EXPECT_EQ(ErrorOf([&] { closed.ReadString("F"); }), "'F' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { closed.WriteString("F", "x"); }), "'F' の設定に失敗しました");
}

}  // namespace
}  // namespace orrin
