#include "platform/storage/hive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/temp_config_home.h"

namespace orrin {
namespace {

const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1";

class HiveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHiveTroubleSink([this](const std::string& text) { reports.push_back(text); });
    }
    void TearDown() override { SetHiveTroubleSink(nullptr); }

    test::TempConfigHome home;
    HiveFile hive = HiveFile::InConfigHome("veltrane");
    std::vector<std::string> reports;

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
    EXPECT_EQ(test::ReadFile(hive.Path()),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n\"Speed\"=dword:00000032\n");
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{"system.reg", "system.reg.lock"}));
}

// Only what a killed writer of this hive leaves goes: its temporary, named
// after the hive and the writer's process id. Another hive's writer keeps its own.
TEST_F(HiveFileTest, AWriteRemovesTheTemporariesOfDeadWritersAndNothingElse) {
    const auto folder = hive.Path().parent_path();
    for (const char* name : {".system.reg.tmp-4242", ".system.reg.tmp-1", ".system.reg.tmp-12x", ".system.reg.tmp-",
                             "system.reg.tmp-77", "system.reg.unreadable-20261217-061500", "notes.txt",
                             ".user.reg.tmp-4242"})
        test::WriteFile(folder / name, "left behind");
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{".system.reg.tmp-", ".system.reg.tmp-12x", ".user.reg.tmp-4242",
                                                       "notes.txt", "system.reg", "system.reg.lock", "system.reg.tmp-77",
                                                       "system.reg.unreadable-20261217-061500"}));
    const HiveFile user(folder / "user.reg");
    ASSERT_TRUE(user.Update([](HiveDocument& d) { d.CreateKey("HKEY_CURRENT_USER\\A"); }));
    EXPECT_FALSE(std::filesystem::exists(folder / ".user.reg.tmp-4242"));
    EXPECT_TRUE(std::filesystem::exists(folder / "user.reg.lock"));
}

// A settings file kept elsewhere and linked in: the link stays a link and the
// file it leads to is replaced in its own folder, where its temporary lives too.
TEST_F(HiveFileTest, ALinkedHiveKeepsItsLink) {
    const auto dotfiles = home.Path() / "dotfiles";
    std::filesystem::create_directories(dotfiles / "sub");
    std::filesystem::create_directories(hive.Path().parent_path());
    const std::string badLine = "\"Odd\"=dword:zz\n";
    struct Case {
        const char* what;
        std::filesystem::path link;     // what system.reg points to
        std::filesystem::path target;   // the file that is written
        std::string before;             // the target's text, none when dangling
    };
    const Case cases[] = {
        {"absolute link, a bad line in the target", dotfiles / "system.reg", dotfiles / "system.reg",
         "REGEDIT4\n" + badLine},
        {"relative link through a second link", "../dotfiles/hop.reg", dotfiles / "sub" / "orrin.reg", "REGEDIT4\n"},
        {"dangling link", dotfiles / "new.reg", dotfiles / "new.reg", ""},
    };
    std::filesystem::create_symlink("sub/orrin.reg", dotfiles / "hop.reg");
    for (const auto& c : cases) {
        std::filesystem::remove(hive.Path());
        std::filesystem::create_symlink(c.link, hive.Path());
        if (!c.before.empty()) test::WriteFile(c.target, c.before);
        EXPECT_EQ(std::filesystem::weakly_canonical(hive.Target()), c.target) << c.what;
        ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); })) << c.what;
        EXPECT_TRUE(std::filesystem::is_symlink(hive.Path())) << c.what;
        EXPECT_EQ(std::filesystem::read_symlink(hive.Path()), c.link) << c.what;
        const std::string expected = (c.before.empty() ? "REGEDIT4\n" : c.before) + "\n[" + kKey + "]\n";
        EXPECT_EQ(test::ReadFile(c.target), expected) << c.what;
        EXPECT_EQ(hive.Read().document.KeyCount(), 1u) << c.what;
    }
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{"system.reg"}));
}

// A line that cannot be read stays in the file through every write, and is
// reported once however often the file is read.
TEST_F(HiveFileTest, ALineThatCannotBeReadIsKeptAndReportedOnce) {
    const std::string text = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Speed\"=hex:zz\n\"Kept\"=dword:00000001\n";
    test::WriteFile(hive.Path(), text);
    for (int i = 0; i < 3; ++i) {
        const auto snap = hive.Read();
        ASSERT_EQ(snap.state, HiveFile::State::Ok);
        EXPECT_EQ(snap.document.FindValue("HKEY_LOCAL_MACHINE\\A", "Kept")->data[0], 1);
    }
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    EXPECT_EQ(test::ReadFile(hive.Path()), text + "\n[" + kKey + "]\n");
    EXPECT_EQ(reports, (std::vector<std::string>{hive.Path().string() + ":3: cannot be read, kept as it stands: \"Speed\"=hex:zz"}));
    EXPECT_EQ(FilesBeside(), (std::vector<std::string>{"system.reg", "system.reg.lock"}));
}

// What is reported of unreadable lines: a few, escaped so that a NUL or a CR
// shows, cut short between characters; of thousands, one line says how many more.
TEST_F(HiveFileTest, UnreadableLinesAreReportedFewAndEscaped) {
    const std::string head = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n";
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "odd " + std::to_string(i) + "\n";
    std::string japanese;
    for (int i = 0; i < 40; ++i) japanese += "桜";  // three bytes each
    struct Case {
        const char* what;
        std::string lines;  // after the head, from line 3
        std::vector<std::string> reported;  // after "<file>:"
    };
    const Case cases[] = {
        {"a line of NULs", std::string(4, '\0') + "\n", {"3: cannot be read, kept as it stands: \\x00\\x00\\x00\\x00"}},
        {"CRs, a tab and an escape inside", "\"A\"=dword:\r\t1\x1b[2J\r\r\n",
         {"3: cannot be read, kept as it stands: \"A\"=dword:\\r\\t1\\x1b[2J"}},
        {"a long line", japanese + "\n", {"3: cannot be read, kept as it stands: " + japanese.substr(0, 81) + "..."}},
        {"thousands", many,
         {"3: cannot be read, kept as it stands: odd 0", "4: cannot be read, kept as it stands: odd 1",
          "5: cannot be read, kept as it stands: odd 2", " 4997 more lines cannot be read, kept as they stand"}},
    };
    for (const auto& c : cases) {
        // Reports are made once a process per text: each case has a file of its own.
        const HiveFile file(home.Path() / (std::string(c.what) + ".reg"));
        test::WriteFile(file.Path(), head + c.lines);
        reports.clear();
        EXPECT_EQ(file.Read().state, HiveFile::State::Ok) << c.what;
        std::vector<std::string> expected;
        for (const auto& r : c.reported) expected.push_back(file.Path().string() + ":" + r);
        EXPECT_EQ(reports, expected) << c.what;
    }
}

// A lock that another process keeps past the limit fails the write, with the
// reason, instead of a wait without end; the file stays as it was.
TEST_F(HiveFileTest, ALockHeldTooLongFailsTheWrite) {
    test::WriteFile(hive.Path(), "REGEDIT4\n");
    const int held = ::open((hive.Path().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // another open of the file: as another process's lock
    EXPECT_EQ(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }).failure,
              hive.Path().string() + ".lock: held by another process for over 3 s");
    ::close(held);
    EXPECT_EQ(test::ReadFile(hive.Path()), "REGEDIT4\n");
    EXPECT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
}

// Over the size limit the file is not read; the first write keeps it aside, never deletes it.
TEST_F(HiveFileTest, AHugeFileIsKeptAsideUnread) {
    test::WriteFile(hive.Path(), "REGEDIT4\n");
    std::filesystem::resize_file(hive.Path(), HiveFile::kMaxSize + 1);
    EXPECT_EQ(hive.Read().state, HiveFile::State::TooLarge);
    EXPECT_EQ(std::filesystem::file_size(hive.Path()), HiveFile::kMaxSize + 1);
    ASSERT_TRUE(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }));
    EXPECT_EQ(hive.Read().state, HiveFile::State::Ok);
    const auto names = FilesBeside();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2].rfind("system.reg.unreadable-", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(hive.Path().parent_path() / names[2]), HiveFile::kMaxSize + 1);
    EXPECT_EQ(reports.size(), 2u);  // not read, then set aside
}

TEST_F(HiveFileTest, NotARegularFileIsLeftAloneAndCannotBeWritten) {
    std::filesystem::create_directories(hive.Path().parent_path());
    for (const bool fifo : {false, true}) {
        if (fifo) ASSERT_EQ(::mkfifo(hive.Path().c_str(), 0600), 0);
        else std::filesystem::create_directory(hive.Path());
        EXPECT_EQ(hive.Read().state, HiveFile::State::Unusable);  // a FIFO must not block the read
        EXPECT_FALSE(hive.Writable());
        EXPECT_EQ(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }).failure,
                  hive.Path().string() + ": not a regular file");
        EXPECT_TRUE(std::filesystem::exists(hive.Path()));
        std::filesystem::remove(hive.Path());
    }
}

TEST_F(HiveFileTest, AHiveThatCannotBeCreatedCannotBeWritten) {
    // A file where the hive's folder should be: nothing can be created there, even by root.
    test::WriteFile(hive.Path().parent_path(), "in the way");
    EXPECT_FALSE(hive.Writable());
    EXPECT_EQ(hive.Update([](HiveDocument& d) { d.CreateKey(kKey); }).failure,
              hive.Path().parent_path().string() + ": Not a directory");
    EXPECT_EQ(test::ReadFile(hive.Path().parent_path()), "in the way");
}

TEST_F(HiveFileTest, AFileWrittenByHandIsReadAsIs) {
    test::WriteFile(hive.Path(), "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=dword:7\r\n");
    const auto snap = hive.Read();
    ASSERT_EQ(snap.state, HiveFile::State::Ok);
    EXPECT_EQ(snap.document.FindValue("HKEY_LOCAL_MACHINE\\A", "V")->data[0], 7);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace orrin
