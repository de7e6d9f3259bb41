/*
 * Checks how the application object reports errors, runs its forms and ends. Each fixture test
 * starts a fresh run and installs a hook that records message boxes, while the forms write their
 * handler calls to a shared log, so a test compares what was shown and in which order handlers
 * ran. Close requests come from a form's own Close, from raised signals and from the widget's
 * close event. The tear-down removes the hook and the idle handler and destroys the forms, since
 * the application object outlives each test.
 */
#include "platform/forms/application.h"
#include "tests/test_support.h"

#include <signal.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/forms/form.h"

namespace orrin {
namespace {

// Only the last character decides. The Japanese text ends in a multi-byte letter and still gets
// its full stop, while a closing bracket, existing punctuation and an empty text are left as they
// are.
TEST(StandardErrorBox, AddsAFullStopAfterALetterOrDigit) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc."},  {"abc1", "abc1."}, {"abc.", "abc."}, {"abc!", "abc!"}, {"", ""},
        {"'x' は整数ではありません", "'x' は整数ではありません."},  {"step031)", "step031)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WithFullStop(in), out) << in;
}

struct Box {
    MessageBoxKind kind;
    std::string caption, text;
};

// Leaves a test with an initialized application and an empty list of boxes. Initialize is separate
// from SetUp so that a test can start another run halfway through.
class ApplicationTest : public ::testing::Test {
protected:
    static void Initialize() {
        test::StartApplicationRun();
    }
    void SetUp() override {
        Initialize();
        // The hook captures the fixture, so it must not stay installed after the test; TearDown
        // takes it out.
        Application().SetMessageBoxHook([this](MessageBoxKind k, const std::string& c, const std::string& t) {
            boxes.push_back({k, c, t});
        });
    }
    void TearDown() override {
        Application().SetMessageBoxHook(nullptr);
        Application().OnIdle = nullptr;
        Application().DestroyForms();
    }
    std::vector<Box> boxes;
    std::vector<std::string> log;  // outlives the forms, which the tear-down destroys
};

// Writes each handler call to a log it holds by reference, so the log has to live until the form
// is destroyed, because FormDestroy still writes to it.
class RecordingForm : public TForm {
public:
    explicit RecordingForm(std::vector<std::string>& log, bool failCreate = false) : log_(log), fail_(failCreate) {}

protected:
    void FormCreate() override {
        // Logged before the throw, so a failed creation leaves its mark in the log too.
        log_.push_back("create");
        if (fail_) throw Exception("creation failed");
    }
    void FormClose(TCloseAction&) override { log_.push_back("close"); }
    void FormDestroy() override { log_.push_back("destroy"); }
    void ShowForm() override { log_.push_back("show"); }

private:
    std::vector<std::string>& log_;
    bool fail_;
};

TEST_F(ApplicationTest, TitleIsTheProgramNameAndErrorsGoToTheErrorBox) {
    EXPECT_EQ(Application().Title(), "orrin");
    Application().Guarded([] { throw EConvertError("'x' は整数ではありません"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::Error);
    EXPECT_EQ(boxes[0].caption, "orrin");
    EXPECT_EQ(boxes[0].text, "'x' は整数ではありません.");
    // Plain messages are shown as given: this one ends in a digit and gets no full stop, unlike
    // the error text above.
    ShowMessage("step020");
    EXPECT_EQ(boxes[1].kind, MessageBoxKind::Plain);
    EXPECT_EQ(boxes[1].text, "step020");
}

TEST_F(ApplicationTest, AFailingCreationHandlerIsReportedAndCreationGoesOn) {
    RecordingForm* form = nullptr;
    // The arguments after the pointer reach the form's constructor; true makes FormCreate throw.
    // The exception is reported in a box, yet the pointer is set and the form is still shown.
    Application().CreateForm(form, log, true);
    EXPECT_EQ(Application().MainForm(), form);
    EXPECT_EQ(log, (std::vector<std::string>{"create", "show"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "creation failed.");
    Application().DestroyForms();
    EXPECT_EQ(log.back(), "destroy");
}

TEST_F(ApplicationTest, RunCallsIdleUntilTheMainFormCloses) {
    RecordingForm* form = nullptr;
    Application().CreateForm(form, log);
    int frames = 0;
    // The handler finds done set to true at each call and sets it to false to be called again. The
    // close at the fifth call must end Run without a sixth.
    Application().OnIdle = [&](bool& done) {
        EXPECT_TRUE(done);
        if (++frames == 5) form->Close();
        done = false;
    };
    Application().Run();
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(log.back(), "close");
    EXPECT_TRUE(form->Closed());
}

TEST_F(ApplicationTest, ATerminationSignalIsACloseRequestToTheMainForm) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The previous round's DestroyForms added "destroy" to the log, which would spoil the
        // exact comparison below.
        log.clear();
        RecordingForm* form = nullptr;
        Initialize();  // a fresh run
        Application().CreateForm(form, log);
        // The timer fires only once Run is handling events, so the signal arrives in a running
        // loop and not before it.
        QTimer::singleShot(10, [sig] { raise(sig); });
        Application().Run();
        EXPECT_EQ(log, (std::vector<std::string>{"create", "show", "close"})) << sig;
        Application().DestroyForms();
    }
}

// With a real modal box open: the signal closes it as OK would, no box is
// shown after it, and the main form is asked to close once the code that
// showed the box has gone on.
TEST_F(ApplicationTest, ATerminationSignalClosesAnOpenBoxAsOk) {
    Application().SetMessageBoxHook(nullptr);
    RecordingForm* form = nullptr;
    Application().CreateForm(form, log);
    // ShowMessage blocks in the box's own event loop, and that loop is what lets this timer fire.
    QTimer::singleShot(50, [] { raise(SIGTERM); });
    QTimer guard;  // a box still open after a few seconds is closed, so that a fault fails instead of hanging
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    guard.start(5000);
    const auto start = std::chrono::steady_clock::now();
    ShowMessage("step031");
    // Tells the two ways out apart: the signal comes after 50 ms, the guard only after 5 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(Application().Ending());
    // No "close" yet: the request to the main form waits until events are processed again, after
    // the code that showed the box has returned.
    EXPECT_EQ(log, (std::vector<std::string>{"create", "show"}));

    // Once the application is ending, messages go to standard error instead of a box. The error
    // text still gets its full stop and the plain message does not.
    testing::internal::CaptureStderr();
    ShowMessage("初期化に失敗しました");
    Application().ShowErrorText("'x' は整数ではありません");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orrin: 初期化に失敗しました\norrin: 'x' は整数ではありません.\n");
    Application().ProcessMessages();
    EXPECT_EQ(log.back(), "close");
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(ApplicationTest, UnattendedBoxesAreOneLineOnStandardError) {
    Application().SetUnattended(true);
    testing::internal::CaptureStderr();
    ShowMessage("step020");
    // The line break becomes a space, so each message stays on one line.
    Application().ShowErrorText("first line\nsecond line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "orrin: step020\norrin: first line second line.\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ApplicationTest, AWindowManagerCloseIsTheSystemCloseCommand) {
    // Keeps the close command to itself by returning 1 without passing it on, which is how a form
    // can refuse to close. Other commands go to the inherited handling.
    class Swallowing : public RecordingForm {
    public:
        using RecordingForm::RecordingForm;
        intptr_t SysCommand(uint32_t command) override {
            commands.push_back(command);
            return command == SC_CLOSE ? 1 : InheritedSysCommand(command);
        }
        std::vector<uint32_t> commands;
    };
    Swallowing* form = nullptr;
    Application().CreateForm(form, log);
    form->QWidget::close();  // what a close request of the window manager arrives as
    Application().ProcessMessages();
    EXPECT_EQ(form->commands, (std::vector<uint32_t>{SC_CLOSE}));
    // The form is still open, so the window manager's request closes nothing by itself: the answer
    // to SC_CLOSE decides.
    EXPECT_FALSE(form->Closed());
}

}  // namespace
}  // namespace orrin
