#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/storage/hive_file.h"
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
    SetHiveTroubleSink([&](const std::string& text) { reports.push_back(text); });
    test::WriteFile(home.Path() / "veltrane", "not a folder");
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_EQ(LoadSettings(), DefaultSettings());
    EXPECT_EQ(test::ReadFile(home.Path() / "veltrane"), "not a folder");
    EXPECT_EQ(reports, std::vector<std::string>{"the default settings could not be stored: " +
                                                (home.Path() / "veltrane").string() + ": Not a directory"});
    SetHiveTroubleSink(nullptr);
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

}  // namespace
}  // namespace orrin
