#include "platform/storage/registry.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/temp_config_home.h"

namespace orrin {
namespace {

const std::string kPath = "Software\\Veltrane\\ScreenSaver\\Orrin1";

class RegistryTest : public ::testing::Test {
protected:
    test::TempConfigHome home;

    TRegistry Open(bool create = true) {
        TRegistry r(KEY_ALL_ACCESS);
        r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
        opened = r.OpenKey(kPath, create);
        return r;
    }
    void WriteHive(const std::string& values) {
        test::WriteFile(home.HivePath(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kPath + "]\n" + values);
    }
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
    EXPECT_EQ(test::ReadFile(home.HivePath()), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + kPath + "]\n");
    TRegistry other;
    other.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(other.OpenKey("software\\veltrane", false));  // a parent exists through its child
    EXPECT_FALSE(other.OpenKey("Software\\Nobody", false));
}

TEST_F(RegistryTest, WritesAndReadsDwordsOfEveryValue) {
    auto r = Open();
    for (int32_t v : {0, 1, -1, 150, INT32_MIN, INT32_MAX}) {
        r.WriteInteger("Speed", v);
        EXPECT_EQ(r.ReadInteger("SPEED"), v);
    }
    EXPECT_NE(test::ReadFile(home.HivePath()).find("\"Speed\"=dword:7fffffff"), std::string::npos);
}

TEST_F(RegistryTest, ReadFailuresCarryTheirTexts) {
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
    EXPECT_EQ(r.ReadInteger("Short"), 0x0201);
}

TEST_F(RegistryTest, AHandleWithoutAKeyFailsEveryCall) {
    TRegistry r;
    r.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(ErrorOf([&] { r.ReadInteger("Speed"); }), "'Speed' の取得に失敗しました");
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
}

TEST_F(RegistryTest, AnUnwritableHiveFailsTheOpenAndTheWrites) {
    test::WriteFile(home.Path() / "veltrane", "a file where the folder should be");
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
    EXPECT_EQ(ErrorOf([&] { r.WriteInteger("Speed", 1); }), "'Speed' の設定に失敗しました");
}

TEST_F(RegistryTest, WritesKeepWhatOthersStored) {
    WriteHive("\"Speed\"=dword:00000005\n; kept\n");
    test::WriteFile(home.HivePath(), test::ReadFile(home.HivePath()) + "\n[HKEY_LOCAL_MACHINE\\Other]\n\"A\"=\"b\"\n");
    auto r = Open();
    r.WriteInteger("Speed2", 9);
    const auto text = test::ReadFile(home.HivePath());
    EXPECT_NE(text.find("\"Speed\"=dword:00000005"), std::string::npos);
    EXPECT_NE(text.find("; kept"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Other]\n\"A\"=\"b\""), std::string::npos);
}

}  // namespace
}  // namespace orrin
