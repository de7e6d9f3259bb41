/*
 * Exercises the registry hive in two layers: HiveDocument, which turns REGEDIT4 text into keys and
 * values and back, and HiveFile, which reads and updates such text on disk. The document tests
 * work on strings alone. The file tests share a fixture with a temporary config home, and compare
 * the state, the result and the folder's contents after each call. Update takes a callback that
 * edits a document, and its result tells whether the write succeeded.
 */
#include "platform/storage/hive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/storage/temp_home.h"

namespace orrin {
namespace {

const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1";

TEST(HiveDocument, ParsesEveryValueForm) {
    const auto doc = HiveDocument::Parse(
        "REGEDIT4\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n"
        "\"Speed\"=dword:00000032\n"
        "\"Text\"=\"say \\\"hi\\\" \\\\ there\"\n"
        "\"Bin\"=hex:01,ff,10\n"
        "\"Five\"=hex(4):01,02,03,04,05\n"
        "\"Long\"=hex:01,02,\\\n"
        "  03,04\n"
        "@=\"default\"\n");
    ASSERT_TRUE(doc);
    const auto* speed = doc->FindValue(kKey, "speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->name, "Speed");
    EXPECT_EQ(speed->type, REG_DWORD);
    // A dword is written as one hex number but stored low byte first, so 00000032 becomes the
    // bytes 32 00 00 00.
    EXPECT_EQ(speed->data, (std::vector<uint8_t>{0x32, 0, 0, 0}));
    const auto* text = doc->FindValue(kKey, "Text");
    ASSERT_TRUE(text);
    // The data carries its terminating zero: the unescaped text has 16 characters, and the
    // explicit length 17 keeps the zero that a plain C string would lose.
    EXPECT_EQ(std::string(text->data.begin(), text->data.end()), std::string("say \"hi\" \\ there\0", 17));
    EXPECT_EQ(doc->FindValue(kKey, "Bin")->data, (std::vector<uint8_t>{1, 0xff, 0x10}));
    // hex(4) names the dword type without fixing the length, so five bytes stay five and whoever
    // reads a dword has to check the size.
    EXPECT_EQ(doc->FindValue(kKey, "Five")->type, REG_DWORD);
    EXPECT_EQ(doc->FindValue(kKey, "Five")->data.size(), 5u);
    // The backslash at the line's end continues the byte list, and the spaces that open the next
    // line are skipped.
    EXPECT_EQ(doc->FindValue(kKey, "Long")->data, (std::vector<uint8_t>{1, 2, 3, 4}));
    // The @ line is the key's default value, found under the empty name.
    EXPECT_EQ(doc->FindValue(kKey, "")->type, REG_SZ);
    // A parent exists when only its child is listed, but whole path components are compared: Velt
    // merely begins like Veltrane and is no key.
    EXPECT_TRUE(doc->KeyExists("hkey_local_machine\\software\\veltrane"));
    EXPECT_FALSE(doc->KeyExists("HKEY_LOCAL_MACHINE\\Software\\Velt"));
}

TEST(HiveDocument, RoundTripsValuesAndKeepsUnknownLines) {
    const std::string text =
        "\xEF\xBB\xBFREGEDIT4\r\n\r\n; a comment\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"X\"=dword:ffffffff\r\n"
        "something odd\r\n\"Y\"=hex(4):01,02,03,04,05\r\n\"Z\"=\"text\"\r\n";
    auto doc = HiveDocument::Parse(text);
    ASSERT_TRUE(doc);
    const std::string out = doc->Serialize();
    // The byte order mark and the carriage returns are gone, the comment before the first key
    // stays under the header, and the unknown line moves behind the values of its key.
    EXPECT_EQ(out,
              "REGEDIT4\n; a comment\n\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=dword:ffffffff\n"
              "\"Y\"=hex(4):01,02,03,04,05\n\"Z\"=\"text\"\nsomething odd\n");
    auto again = HiveDocument::Parse(out);
    ASSERT_TRUE(again);
    // Once normalised, the text must not change again, or each rewrite of the file would shift its
    // lines.
    EXPECT_EQ(again->Serialize(), out);
}

TEST(HiveDocument, WhatIsNotAHive) {
    // One bad line refuses the whole text, so a damaged hive is never taken for a shorter one. The
    // deletion forms, a minus before the key or in place of the data, are refused as well.
    const char* cases[] = {
        "garbage\n",
        "REGEDIT5\n",
        "REGEDIT4\n\"Speed\"=dword:1\n",                      // a value outside any key
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=dword:123456789\n",  // nine digits
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=hex:0g\n",           // bad hex byte
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=hex:1,,2\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Spe",                       // truncated mid-line
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n",
        "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=-\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=\"open\n",
    };
    for (const char* text : cases) EXPECT_FALSE(HiveDocument::Parse(text)) << text;
    // Text without anything but white space is an empty hive and needs no header.
    EXPECT_TRUE(HiveDocument::Parse(""));
    EXPECT_TRUE(HiveDocument::Parse("\n\r\n  \n"));
}

TEST(HiveDocument, NamesCompareWithoutCaseAndKeepTheirCase) {
    HiveDocument doc;
    doc.SetValue("HKEY_LOCAL_MACHINE\\Key", HiveValue{"Speed", REG_DWORD, {1, 0, 0, 0}});
    // Both spellings reach the same entry: the data becomes 2, while the name keeps the spelling
    // of the first write.
    doc.SetValue("hkey_local_machine\\KEY", HiveValue{"SPEED", REG_DWORD, {2, 0, 0, 0}});
    ASSERT_EQ(doc.Keys().size(), 1u);
    ASSERT_EQ(doc.Keys()[0].values.size(), 1u);
    EXPECT_EQ(doc.Keys()[0].values[0].name, "Speed");
    EXPECT_EQ(doc.Keys()[0].values[0].data[0], 2);
}

// Members are built in the order they are declared, so home must stay above hive: XDG_CONFIG_HOME
// then already points at the temporary folder when LocalMachine() runs.
class HiveFileTest : public ::testing::Test {
protected:
    storage_test::TempConfigHome home;
    HiveFile hive = HiveFile::LocalMachine();

    // Sorted because a directory iterator promises no order. The folder must exist, or the
    // iterator throws.
    std::vector<std::string> FilesBeside() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(hive.Path().parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(HiveFileTest, LivesUnderTheConfigHome) {
    EXPECT_EQ(hive.Path(), home.HivePath());
    EXPECT_EQ(hive.Read().state, HiveFile::State::Missing);
}

TEST_F(HiveFileTest, UpdateWritesARegedit4File) {
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.SetValue(kKey, HiveValue{"Speed", REG_DWORD, {0x32, 0, 0, 0}}); }));
    EXPECT_EQ(storage_test::ReadFile(hive.Path()),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n\"Speed\"=dword:00000032\n");
    // The lock file stays beside the hive after the update; the temporary does not.
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{"system.reg", "system.reg.lock"}));
}

// Only what a killed writer leaves goes: its temporary, named with its process id.
TEST_F(HiveFileTest, AWriteRemovesTheTemporariesOfDeadWritersAndNothingElse) {
    const auto folder = hive.Path().parent_path();
    // Only the leading dot, the exact stem and a suffix of digits alone mark a writer's temporary:
    // 4242 and 1 go, while 12x, the empty suffix and the name without the dot stay.
    for (const char* name : {".system.reg.tmp-4242", ".system.reg.tmp-1", ".system.reg.tmp-12x", ".system.reg.tmp-",
                             "system.reg.tmp-77", "system.reg.unreadable-20261217-061500", "notes.txt"})
        storage_test::WriteFile(folder / name, "left behind");
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{".system.reg.tmp-", ".system.reg.tmp-12x", "notes.txt",
                                                       "system.reg", "system.reg.lock", "system.reg.tmp-77",
                                                       "system.reg.unreadable-20261217-061500"}));
}

TEST_F(HiveFileTest, AFileThatIsNoHiveIsMovedAsideNotDeleted) {
    const std::string junk = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=hex:zz\n";
    storage_test::WriteFile(hive.Path(), junk);
    const auto snap = hive.Read();
    // The bytes zz are no hex, so Read moves the file away itself and reports the hive as missing,
    // which leaves the path free for the next update.
    EXPECT_EQ(snap.state, HiveFile::State::Missing);
    const auto names = FilesBeside();
    ASSERT_EQ(names.size(), 2u);  // the lock and the kept file
    EXPECT_EQ(names[0], "system.reg.lock");
    // The rest of the name is not known beforehand, so only its beginning is compared.
    EXPECT_EQ(names[1].rfind("system.reg.unreadable-", 0), 0u);
    EXPECT_EQ(storage_test::ReadFile(hive.Path().parent_path() / names[1]), junk);
}

TEST_F(HiveFileTest, AHugeFileIsKeptAsideUnread) {
    storage_test::WriteFile(hive.Path(), "REGEDIT4\n");
    // Grows the file to one byte past the limit without writing the data out.
    std::filesystem::resize_file(hive.Path(), HiveFile::kMaxSize + 1);
    EXPECT_EQ(hive.Read().state, HiveFile::State::Missing);
    EXPECT_FALSE(std::filesystem::exists(hive.Path()));
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    EXPECT_EQ(hive.Read().state, HiveFile::State::Ok);
}

TEST_F(HiveFileTest, NotARegularFileIsLeftAloneAndCannotBeWritten) {
    std::filesystem::create_directories(hive.Path().parent_path());
    for (const bool fifo : {false, true}) {
        // ASSERT_EQ brings its own if and else, so the else below still belongs to the test of
        // fifo.
        if (fifo) ASSERT_EQ(::mkfifo(hive.Path().c_str(), 0600), 0);
        else std::filesystem::create_directory(hive.Path());
        EXPECT_EQ(hive.Read().state, HiveFile::State::Unusable);  // a FIFO must not block the read
        EXPECT_FALSE(hive.Writable());
        EXPECT_FALSE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
        EXPECT_TRUE(std::filesystem::exists(hive.Path()));
        // Frees the path for the FIFO of the second round.
        std::filesystem::remove(hive.Path());
    }
}

TEST_F(HiveFileTest, AHiveThatCannotBeCreatedCannotBeWritten) {
    // A file where the hive's folder should be: nothing can be created there, even by root.
    storage_test::WriteFile(hive.Path().parent_path(), "in the way");
    EXPECT_FALSE(hive.Writable());
    EXPECT_FALSE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    // Unlike an unreadable hive, the file in the way is not moved aside.
    EXPECT_EQ(storage_test::ReadFile(hive.Path().parent_path()), "in the way");
}

TEST_F(HiveFileTest, AFileWrittenByHandIsReadAsIs) {
    storage_test::WriteFile(hive.Path(), "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=dword:7\r\n");
    const auto snap = hive.Read();
    ASSERT_EQ(snap.state, HiveFile::State::Ok);
    // A dword may have fewer than eight digits: 7 is read as 00000007, whose low byte comes first.
    EXPECT_EQ(snap.document.FindValue("HKEY_LOCAL_MACHINE\\A", "V")->data[0], 7);
}

}  // namespace
}  // namespace orrin
