#include "app/dispatch.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "app/information.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "settings/Setting.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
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
            QTimer::singleShot(50, [this] {
                auto* f = Application().MainForm();
                dialogWasMain = dynamic_cast<TForm2*>(f) != nullptr;
                if (f) f->Close();
            });
        }
        return RunOrrin(argc, argv.data());
    }

    test::TempConfigHome home;
    std::vector<std::string> boxes;
    bool dialogWasMain = false;  // the settings dialog was the main window while the run went on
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
    }
}

TEST_F(DispatchTest, APreviewHandleThatNamesNoWindowFailsTheWindowCreation) {
    for (const char* handle : {"+00123", "0"}) {
        boxes.clear();
        EXPECT_EQ(Run({"/p", handle}, false), 0);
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
    }
}

// Usage and version are answered on standard output, with status 0, before
// anything else happens: no box, no window, and no display needed.
TEST_F(DispatchTest, HelpAndVersionArePrintedAndEndTheRun) {
    const struct {
        std::vector<std::string> args;
        const char* start;  // what the output begins with
    } cases[] = {
        {{"--help"}, "Usage: orrin [/s]"},
        {{"-h"}, "Usage: orrin [/s]"},
        {{"--version"}, "orrin 1."},
        {{"-V", "/c"}, "orrin 1."},
    };
    for (const auto& [args, start] : cases) {
        boxes.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(args, false), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << args.front();
        EXPECT_TRUE(out.starts_with(start)) << args.front() << ": " << out;
        EXPECT_TRUE(out.ends_with("\n")) << args.front();
        EXPECT_EQ(Application().MainForm(), nullptr) << args.front();
        EXPECT_TRUE(boxes.empty()) << args.front();
    }
}

// Only the first argument, and only these exact words: everything else still
// picks a mode by its second character.
TEST(RequestedInformation, OnlyTheFourWordsAsTheFirstArgument) {
    const std::pair<std::vector<std::string>, std::optional<Information>> cases[] = {
        {{"--help"}, Information::Usage},         {{"-h"}, Information::Usage},
        {{"--version"}, Information::Version},    {{"-V"}, Information::Version},
        {{"-H"}, std::nullopt},                   {{"-v"}, std::nullopt},
        {{"-help"}, std::nullopt},                {{"--help=1"}, std::nullopt},
        {{"--versions"}, std::nullopt},           {{"/s", "--help"}, std::nullopt},
        {{"/c", "-V"}, std::nullopt},             {{}, std::nullopt},
    };
    for (const auto& [args, what] : cases)
        EXPECT_EQ(RequestedInformation(args), what) << (args.empty() ? "(none)" : args.front());
}

TEST_F(DispatchTest, SettingsModeOpensTheDialog) {
    EXPECT_EQ(Run({"/c:1234"}), 0);
    EXPECT_TRUE(dialogWasMain);
    EXPECT_TRUE(std::filesystem::exists(home.HivePath()));
}

}  // namespace
}  // namespace orrin
