#include "app/dispatch.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "app/preview_globals.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

TEST(SelectMode, SecondCharacterLowerCased) {
    const std::pair<const char*, Mode> cases[] = {
        {"", Mode::Saver},          {"/s", Mode::Saver},         {"-s", Mode::Saver},
        {"/S", Mode::Saver},        {"xs", Mode::Saver},         {"s", Mode::Saver},
        {"/c", Mode::Settings},     {"/C", Mode::Settings},      {"-c", Mode::Settings},
        {"/c:1234", Mode::Settings}, {"/config", Mode::Settings}, {"/settings", Mode::Saver},
        {"/p", Mode::Preview},      {"/P", Mode::Preview},       {"/preview", Mode::Preview},
        {"/p:1234", Mode::Preview}, {"/x", Mode::Saver},         {"c", Mode::Saver},
        {"/", Mode::Saver},         {"／ｃ", Mode::Saver},
    };
    for (const auto& [arg, mode] : cases) EXPECT_EQ(SelectMode(arg), mode) << arg;
    EXPECT_EQ(SelectMode(nullptr), Mode::Saver);
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        previewMode = false;
        previewParent = 0;
        previewRect = {};
        Form1 = nullptr;
        Form2 = nullptr;
        Application().SetMessageBoxHook(
            [this](MessageBoxKind, const std::string&, const std::string& text) { boxes.push_back(text); });
    }
    void TearDown() override { Application().SetMessageBoxHook(nullptr); }

    int Run(std::vector<std::string> args, bool closeSoon = true) {
        args.insert(args.begin(), "/usr/bin/orrin");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = static_cast<int>(args.size());
        if (closeSoon) {
            // The run ends as the user would end it: a close request to the main window.
            QTimer::singleShot(50, [] {
                if (auto* f = Application().MainForm()) f->Close();
            });
        }
        return RunOrrin(argc, argv.data());
    }

    test::TempConfigHome home;
    std::vector<std::string> boxes;
    int argc = 0;
};

TEST_F(DispatchTest, ABadPreviewHandleShowsTheConversionErrorAndCreatesNoWindow) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"/p", "abc"}, "'abc' は整数ではありません."},
        {{"/p"}, "'' は整数ではありません."},
        {{"/p:1234"}, "'' は整数ではありません."},
        {{"/P", "12 3"}, "'12 3' は整数ではありません."},
    };
    for (const auto& [args, message] : cases) {
        boxes.clear();
        EXPECT_EQ(Run(args, false), 0);
        EXPECT_EQ(boxes, std::vector<std::string>{message});
        EXPECT_EQ(Form1, nullptr);
        EXPECT_FALSE(previewMode);
    }
}

TEST_F(DispatchTest, APreviewHandleThatNamesNoWindowFailsTheWindowCreation) {
    for (const auto& [handle, parent] : {std::pair{"+00123", 123u}, std::pair{"0", 0u}}) {
        boxes.clear();
        EXPECT_EQ(Run({"/p", handle}, false), 0);
        EXPECT_EQ(previewParent, parent);
        EXPECT_TRUE(previewMode);
        EXPECT_EQ(Form1, nullptr) << handle;
        EXPECT_EQ(boxes, std::vector<std::string>{"ウィンドウを作成できません."}) << handle;
    }
}

// Inside a daemon's window nobody can answer a box: the error is one line on standard error.
TEST_F(DispatchTest, ADaemonWindowThatNamesNoWindowIsAnErrorLineNotABox) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-window-id", "0x7fffff01"}, "orrin: ウィンドウを作成できません.\n"},
        {{"-root", "--window-id", "0"}, "orrin: ウィンドウを作成できません.\n"},
        {{"-window-id", "abc"}, "orrin: 'abc' は整数ではありません.\n"},
    };
    for (const auto& [args, line] : cases) {
        boxes.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(args, false), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << args.back();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Form1, nullptr);
    }
}

TEST_F(DispatchTest, SettingsModeOpensTheDialogAndLeavesThePreviewGlobals) {
    EXPECT_EQ(Run({"/c:1234"}), 0);
    EXPECT_NE(Form2, nullptr);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_FALSE(previewMode);
    EXPECT_EQ(previewParent, 0u);
    EXPECT_TRUE(std::filesystem::exists(home.HivePath()));
}

}  // namespace
}  // namespace orrin
