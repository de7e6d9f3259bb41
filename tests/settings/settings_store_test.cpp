#include "settings/settings_store.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/exception.h"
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

}  // namespace
}  // namespace orrin
