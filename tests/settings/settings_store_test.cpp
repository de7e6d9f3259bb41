#include "settings/settings_store.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/exception.h"
#include "platform/storage/hive_document.h"
#include "platform/storage/hive_file.h"
#include "platform/storage/registry.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

const std::string kHeader = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\ScreenSaver\\Orrin1]\n";
const std::string kDefaultsFile = kHeader +
                                  "\"Speed\"=dword:00000032\n\"Speed2\"=dword:00000032\n\"Picture\"=dword:00000001\n"
                                  "\"Count\"=dword:00000001\n\"Picture2\"=dword:00000001\n\"Count2\"=dword:00000001\n"
                                  "\"Picture3\"=dword:00000001\n\"Count3\"=dword:00000001\n";

class SettingsStoreTest : public ::testing::Test {
protected:
    test::TempConfigHome home;
    std::string Hive() const { return test::ReadFile(home.HivePath()); }
    void SetHive(const std::string& values) { test::WriteFile(home.HivePath(), kHeader + values); }
};

TEST_F(SettingsStoreTest, TheTableDeclaresTheDefaults) {
    const SaverSettings d = DefaultSettings();
    EXPECT_EQ(d, (SaverSettings{50, 50, 1, 1, 1, 1, 1, 1}));
}

TEST_F(SettingsStoreTest, FirstUseCreatesTheKeyWithTheDefaults) {
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_EQ(Hive(), kDefaultsFile);
}

TEST_F(SettingsStoreTest, StoredValuesLoadUnchangedAndNothingIsWritten) {
    SetHive("\"Count3\"=dword:00000000\n\"Speed\"=dword:00000096\n\"Speed2\"=dword:ffffffff\n"
            "\"PICTURE\"=dword:00000002\n\"Count\"=dword:00000007\n\"Picture2\"=dword:00000000\n"
            "\"Count2\"=dword:00000002\n\"Picture3\"=dword:00000001\n");
    const std::string before = Hive();
    EXPECT_EQ(LoadSettings(), (SaverSettings{150, -1, 2, 0, 1, 7, 2, 0}));
    EXPECT_EQ(Hive(), before);
}

TEST_F(SettingsStoreTest, OneBadValueResetsAllEight) {
    const std::string others =
        "\"Speed\"=dword:00000005\n\"Speed2\"=dword:00000006\n\"Picture\"=dword:00000000\n\"Count\"=dword:00000002\n"
        "\"Picture2\"=dword:00000000\n\"Count2\"=dword:00000002\n\"Picture3\"=dword:00000000\n";
    const std::string cases[] = {
        others,                                          // Count3 missing
        others + "\"Count3\"=\"1\"\n",                    // a string, even of digits
        others + "\"Count3\"=hex(4):01,00,00,00,00\n",    // five bytes
        others + "\"Count3\"=hex:01,00,00,00\n",          // binary
    };
    for (const auto& values : cases) {
        SetHive(values);
        EXPECT_EQ(LoadSettings(), DefaultSettings()) << values;
        const auto text = Hive();
        EXPECT_NE(text.find("\"Speed\"=dword:00000032"), std::string::npos);
        EXPECT_NE(text.find("\"Count3\"=dword:00000001"), std::string::npos);
        EXPECT_NE(text.find("\"Picture\"=dword:00000001"), std::string::npos);
    }
}

// The defaults serve when they cannot be stored; the user hears why, once.
TEST_F(SettingsStoreTest, DefaultsThatCannotBeStoredStillServe) {
    std::vector<std::string> reports;
    SetRegistryTroubleSink([&](const std::string& text) { reports.push_back(text); });
    test::WriteFile(home.Path() / "veltrane", "not a folder");
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_EQ(test::ReadFile(home.Path() / "veltrane"), "not a folder");
    EXPECT_EQ(reports, std::vector<std::string>{"the default settings could not be stored: " +
                                                (home.Path() / "veltrane").string() + ": Not a directory"});
    SetRegistryTroubleSink(nullptr);
}

TEST_F(SettingsStoreTest, WriteSettingsVisitsTheValuesInTheFixedOrder) {
    auto registry = OpenSettingsKey();
    WriteSettings(*registry, SaverSettings{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Hive(), kHeader +
                          "\"Speed\"=dword:00000001\n\"Speed2\"=dword:00000002\n\"Picture\"=dword:00000003\n"
                          "\"Count\"=dword:00000006\n\"Picture2\"=dword:00000004\n\"Count2\"=dword:00000007\n"
                          "\"Picture3\"=dword:00000005\n\"Count3\"=dword:00000008\n");
}

// Orrin's key is read whatever the rest of the file holds, and a load that
// finds all eight values writes nothing, so the file keeps every byte.
TEST_F(SettingsStoreTest, LinesThatCannotBeReadCostNoStoredValue) {
    const std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"A\"=dword:zzzz\n[-HKEY_LOCAL_MACHINE\\X]\n" +
                             kHeader.substr(10) + "; mine\n" + kDefaultsFile.substr(kHeader.size()) +
                             "\"Speed\"=dword:00000007\n\"Half\"=\"open\n";
    test::WriteFile(home.HivePath(), text);
    SaverSettings expected = DefaultSettings();
    expected.Speed = 7;
    EXPECT_EQ(LoadSettings(), expected);
    EXPECT_EQ(Hive(), text);
}

// Runs `check` in a child process as the unprivileged user nobody when the
// tests run as root (as CI does), else as the user running them. Returns what
// the child found wrong; empty when everything held.
std::string AsUnprivileged(const std::function<std::string()>& check) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string result;
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0 ||
                geteuid() == 0)
                result = "cannot become nobody";
        }
        if (result.empty()) result = check();
        if (write(out[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child failed: " + std::to_string(status) + ")";
    return result;
}

// A store the user may read but not write: the stored values load, nothing
// is written, and a save says why it cannot be done. Where nothing can be
// read either, the defaults serve and the failed write-back is told once.
TEST_F(SettingsStoreTest, AStoreThatCanBeReadButNotWritten) {
    const bool root = geteuid() == 0;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_TRUE(nobody);
    const uid_t user = root ? nobody->pw_uid : geteuid();
    const gid_t group = root ? nobody->pw_gid : getegid();
    const SaverSettings stored{7, 8, 0, 2, 1, 1, 0, 2};
    std::filesystem::permissions(home.Path(), std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                                  ~std::filesystem::perms::group_write);
    // Prepared here, read by the child.
    const auto makeStore = [&](const std::string& name, uid_t owner, mode_t folderMode, mode_t fileMode) {
        const auto folder = home.Path() / name / "veltrane";
        test::WriteFile(folder / "system.reg", kHeader +
                                                   "\"Speed\"=dword:00000007\n\"Speed2\"=dword:00000008\n"
                                                   "\"Picture\"=dword:00000000\n\"Count\"=dword:00000001\n"
                                                   "\"Picture2\"=dword:00000002\n\"Count2\"=dword:00000000\n"
                                                   "\"Picture3\"=dword:00000001\n\"Count3\"=dword:00000002\n");
        for (const auto& p : {home.Path() / name, folder, folder / "system.reg"})
            if (chown(p.c_str(), owner, owner == 0 ? 0 : group) != 0 && root) ADD_FAILURE() << "chown " << p;
        chmod((home.Path() / name).c_str(), 0755);
        chmod((folder / "system.reg").c_str(), fileMode);
        chmod(folder.c_str(), folderMode);
        return (home.Path() / name).string();
    };
    struct Case {
        const char* what;
        std::optional<std::string> configHome;  // none: XDG_CONFIG_HOME and HOME unset
        bool readable;                          // the stored values can be read
        const char* why;                        // in the reason a save gives
    };
    std::vector<Case> cases = {
        {"read-only folder", makeStore("folder", user, 0555, 0644), true, "Permission denied"},
        {"read-only file", makeStore("file", user, 0755, 0444), true, "Permission denied"},
        {"XDG_CONFIG_HOME names a file", (home.Path() / "a-file").string(), false, "Not a directory"},
    };
    test::WriteFile(home.Path() / "a-file", "");
    if (root) {
        cases.push_back({"another owner", makeStore("other", 0, 0755, 0644), true, "Permission denied"});
        cases.push_back({"no HOME", std::nullopt, false, "Permission denied"});
    } else {
        std::printf("Not root: the cases of another owner and of no HOME need root to set up and are not run.\n");
    }
    for (const auto& c : cases) {
        const std::string wrong = AsUnprivileged([&]() -> std::string {
            std::vector<std::string> reports;
            SetRegistryTroubleSink([&](const std::string& text) { reports.push_back(text); });
            if (c.configHome) {
                setenv("XDG_CONFIG_HOME", c.configHome->c_str(), 1);
            } else {
                unsetenv("XDG_CONFIG_HOME");
                unsetenv("HOME");
            }
            const auto file = HiveFile::InConfigHome("veltrane").Path();
            const std::string before = test::ReadFile(file);
            std::string found;
            if (LoadSettings() != (c.readable ? stored : DefaultSettings())) found += " loaded other values;";
            if (c.readable != reports.empty()) found += " reports: " + std::to_string(reports.size()) + ";";
            try {
                WriteSettings(*OpenSettingsKey(), stored);
                found += " a save did not fail;";
            } catch (const ERegistryWriteError& e) {
                if (e.Reason().find(c.why) == std::string::npos) found += " reason: " + e.Reason() + ";";
            }
            if (test::ReadFile(file) != before) found += " the file changed;";
            return found;
        });
        EXPECT_EQ(wrong, "") << c.what;
    }
}

// The three values of the pictures, with the eight unlike their defaults.
const SaverSettings kEight{7, 8, 0, 2, 1, 1, 0, 2};
const PhotoSettings kPhotos{"/home/u/pics", Framing::Fit, PictureOrder::Name};
std::string EightLines() {
    return "\"Speed\"=dword:00000007\n\"Speed2\"=dword:00000008\n\"Picture\"=dword:00000000\n"
           "\"Count\"=dword:00000001\n\"Picture2\"=dword:00000002\n\"Count2\"=dword:00000000\n"
           "\"Picture3\"=dword:00000001\n\"Count3\"=dword:00000002\n";
}

class PhotoSettingsStoreTest : public SettingsStoreTest {
protected:
    void SetUp() override {
        SetRegistryTroubleSink([this](const std::string& text) { reports.push_back(text); });
    }
    void TearDown() override { SetRegistryTroubleSink(nullptr); }
    std::vector<std::string> reports;
};

TEST_F(PhotoSettingsStoreTest, EachValueComesBackAsStored) {
    const PhotoSettings cases[] = {
        {},
        kPhotos,
        {"/srv/写真/桜 2024", Framing::Stretch, PictureOrder::Shuffle},
        {"/a \"quoted\" \\back\\slash\\", Framing::Fill, PictureOrder::Name},
        {"/bytes/\xE9t\xE9", Framing::Fit, PictureOrder::Shuffle},  // a name that is no UTF-8
        {"/line\nbreak", Framing::Fill, PictureOrder::Shuffle},
    };
    for (const auto& photos : cases) {
        WriteSettings(*OpenSettingsKey(), kEight, photos);
        EXPECT_EQ(LoadPhotoSettings(), photos) << photos.folder;
        EXPECT_EQ(LoadSettings(), kEight) << photos.folder;
    }
    EXPECT_EQ(reports, std::vector<std::string>{});
}

// A file of the last version has none of the three: each is its default, quietly.
TEST_F(PhotoSettingsStoreTest, MissingValuesAreTheirDefaults) {
    EXPECT_EQ(LoadPhotoSettings(), PhotoSettings{});  // no file at all
    SetHive(EightLines());
    const std::string before = Hive();
    EXPECT_EQ(LoadPhotoSettings(), PhotoSettings{});
    EXPECT_EQ(LoadPhotoSettings().folder, "");
    EXPECT_EQ(Hive(), before);
    EXPECT_EQ(reports, std::vector<std::string>{});
}

// A value that cannot be used is its own default alone: the other two and
// the eight load as stored, nothing is written, and the user hears which one.
TEST_F(PhotoSettingsStoreTest, EachBadValueFallsBackAloneAndTouchesNothingElse) {
    const std::string folder = "\"PhotoFolder\"=\"/home/u/pics\"\n";
    const std::string framing = "\"PhotoFraming\"=dword:00000001\n";
    const std::string order = "\"PhotoOrder\"=dword:00000001\n";
    struct Case {
        std::string lines;  // the three, one of them bad
        PhotoSettings loaded;
        const char* report;
    };
    const PhotoSettings noFolder{"", Framing::Fit, PictureOrder::Name};
    const PhotoSettings filled{"/home/u/pics", Framing::Fill, PictureOrder::Name};
    const PhotoSettings shuffled{"/home/u/pics", Framing::Fit, PictureOrder::Shuffle};
    const Case cases[] = {
        {"\"PhotoFolder\"=dword:00000001\n" + framing + order, noFolder, "PhotoFolder is not a string"},
        {"\"PhotoFolder\"=\"pics\"\n" + framing + order, noFolder, "PhotoFolder 'pics' is not a full path"},
        {"\"PhotoFolder\"=hex(1):2f,61,00,62,00\n" + framing + order, noFolder, "PhotoFolder '/a\\x00b' holds a zero byte"},
        {"\"PhotoFolder\"=\"/" + std::string(kMaxFolderPath, 'a') + "\"\n" + framing + order, noFolder, "is longer than"},
        {folder + "\"PhotoFraming\"=dword:00000003\n" + order, filled, "PhotoFraming 3 is not 0 (fill), 1 (fit) or 2 (stretch)"},
        {folder + "\"PhotoFraming\"=dword:ffffffff\n" + order, filled, "PhotoFraming -1 is not"},
        {folder + "\"PhotoFraming\"=\"1\"\n" + order, filled, "PhotoFraming is not a number"},
        {folder + framing + "\"PhotoOrder\"=dword:00000002\n", shuffled, "PhotoOrder 2 is not 0 (shuffle) or 1 (name)"},
        {folder + framing + "\"PhotoOrder\"=hex(4):01,00,00,00,00\n", shuffled, "PhotoOrder is not a number"},
    };
    for (const auto& c : cases) {  // each report is a new text: a text is said once a process
        reports.clear();
        SetHive(EightLines() + c.lines);
        const std::string before = Hive();
        EXPECT_EQ(LoadPhotoSettings(), c.loaded) << c.lines;
        EXPECT_EQ(LoadSettings(), kEight) << c.lines;
        EXPECT_EQ(Hive(), before) << c.lines;
        ASSERT_EQ(reports.size(), 1u) << c.lines;
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
        EXPECT_EQ(reports[0].find('\n'), std::string::npos) << reports[0];
    }
}

TEST_F(PhotoSettingsStoreTest, AFolderStoredWithATildeIsUnderHome) {
    const char* old = std::getenv("HOME");
    const std::string saved = old ? old : "";
    setenv("HOME", "/home/someone", 1);
    for (const auto& [stored, loaded] : {std::pair{"~", "/home/someone"}, {"~/写真", "/home/someone/写真"}}) {
        SetHive(EightLines() + "\"PhotoFolder\"=\"" + stored + "\"\n");
        EXPECT_EQ(LoadPhotoSettings().folder, loaded);
    }
    SetHive(EightLines() + "\"PhotoFolder\"=\"~other/x\"\n");  // another user's home is not looked up
    EXPECT_EQ(LoadPhotoSettings().folder, "");
    if (old) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
}

// One bad value among the eight resets the eight, as it always did, and
// leaves the pictures' values in the file as they were.
TEST_F(PhotoSettingsStoreTest, TheEightsResetLeavesThePictureValues) {
    const std::string photoLines =
        "\"PhotoFolder\"=\"/home/u/pics\"\n\"PhotoFraming\"=dword:00000001\n\"PhotoOrder\"=dword:00000001\n";
    std::string eight = EightLines();
    eight.erase(eight.find("\"Count3\""));
    SetHive(eight + photoLines);
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_NE(Hive().find(photoLines), std::string::npos) << Hive();
    EXPECT_EQ(LoadPhotoSettings(), kPhotos);
}

// What the last version relies on in a file this one wrote: every line reads
// (it would report the others on standard error), the eight are four-byte
// DWORDs in the key, and its own save of the eight keeps the new lines as
// they stand. In both encodings the file may come in.
TEST_F(PhotoSettingsStoreTest, AFileOfThisVersionReadsAsTheLastVersionReadsIt) {
    const PhotoSettings folders[] = {
        {"/p/写真 \"q\" \\b\\", Framing::Stretch, PictureOrder::Name},  // between quotes, escaped
        {"/p/\xE9/\nx", Framing::Fit, PictureOrder::Shuffle},           // as hex(1)
    };
    const std::pair<const char*, std::string> starts[] = {
        {"UTF-8", "REGEDIT4\n"},
        {"UTF-16", std::string("\xFF\xFE" "R\0E\0G\0E\0D\0I\0T\0" "4\0\n\0", 20)},
    };
    for (const auto& photos : folders) {
        for (const auto& [encoding, start] : starts) {
            test::WriteFile(home.HivePath(), start);
            WriteSettings(*OpenSettingsKey(), kEight, photos);
            const std::string written = Hive();
            const auto document = HiveDocument::Parse(written);
            EXPECT_EQ(document.ProblemCount(), 0u) << encoding << ": " << photos.folder;
            const std::string key = "HKEY_LOCAL_MACHINE\\" + std::string(kSettingsKeyPath);
            for (const auto& f : kSettingFields) {
                const auto value = document.FindValue(key, f.name);
                ASSERT_TRUE(value) << f.name;
                EXPECT_EQ(value->type, REG_DWORD) << f.name;
                EXPECT_EQ(value->data.size(), 4u) << f.name;
            }
            // The last version's load: the eight by ReadInteger.
            {
                TRegistry reader(KEY_READ);
                reader.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
                ASSERT_TRUE(reader.OpenKey(std::string(kSettingsKeyPath), false));
                SaverSettings read;
                for (const auto& f : kSettingFields) read.*(f.field) = reader.ReadInteger(std::string(f.name));
                EXPECT_EQ(read, kEight) << encoding;
            }
            // The last version's OK: the eight alone.
            WriteSettings(*OpenSettingsKey(), DefaultSettings());
            EXPECT_EQ(LoadPhotoSettings(), photos) << encoding;
            EXPECT_EQ(LoadSettings(), DefaultSettings()) << encoding;
            EXPECT_EQ(reports, std::vector<std::string>{}) << encoding;
        }
    }
}

}  // namespace
}  // namespace orrin
