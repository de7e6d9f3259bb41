// The saver window's own behaviour: what ends it (and what does not), the
// system-command filter, the switch timer's interval, and the preview's one
// painting of the first picture.

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/core/pixels.h"
#include "platform/forms/cursor.h"
#include "platform/imaging/jpeg_image.h"
#include "tests/saver/saver_window_fixture.h"

namespace orrin::test {
namespace {

// Drives saver windows with synthetic Qt events and direct handler calls, then checks whether they
// closed, what they released and what they painted. The helpers use sendEvent, which delivers at
// once, so the effect can be checked on the next line without running the event loop. The exit
// tests mostly start from Running, which pins the pointer's origin, and end in ExpectRunning or
// ExpectEnded. The timer tests store settings before the window is created, and the preview test
// compares a grab of the screen with a separately decoded picture.
void MoveTo(QWidget* form, int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &move);
}

void Press(QWidget* form, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &press);
}

// No release follows, so an end seen after this comes from the press or double click alone.
void Click(QWidget* form, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent click(type, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &click);
}

void Wheel(QWidget* form) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form, &wheel);
}

class ExitTriggerTest : public SaverWindowTest {
protected:
    // A running saver whose pointer stood at (500, 400) when it started.
    RecordedTForm1* Running() {
        // Tests call this in loops, so the window and boxes of the round before have to go first.
        // A form pointer kept from an earlier round must not be used after this.
        Fresh();
        RecordedTForm1* form = Create();
        EXPECT_TRUE(form->directDraw);
        // Overwrites whatever origin the start recorded, so the thresholds do not depend on where
        // the real pointer stands.
        form->cursorOrigin = TPoint{500, 400};
        return form;
    }
    static void ExpectRunning(const RecordedTForm1& form) {
        EXPECT_FALSE(form.Closed());
        EXPECT_TRUE(form.directDraw);
    }
    // Reads the form after its end, so this relies on closing not destroying the window object.
    // Empty boxes mean the end raised no message.
    void ExpectEnded(const RecordedTForm1& form) {
        EXPECT_TRUE(form.Closed());
        ExpectDisplayReleased(form);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(Application().Terminated());
    }
};

TEST_F(ExitTriggerTest, TheOriginIsWhereThePointerStoodAtTheStart) {
    QCursor::setPos(321, 123);
    // Where setPos has no effect, the origin would be compared with a position the pointer never
    // took.
    if (QCursor::pos() != QPoint(321, 123)) GTEST_SKIP() << "this platform cannot place the pointer";
    RecordedTForm1* form = Create();
    EXPECT_EQ(form->cursorOrigin, (TPoint{321, 123}));
}

TEST_F(ExitTriggerTest, MovesEndTheSaverOnlyBeyondTenPixelsOnAnAxis) {
    // The limit is exclusive and each axis is judged alone: 510 is 10 away and stays, 511 is 11
    // away and ends, while (510, 410) stays although it is about 14 pixels off diagonally. INT_MIN
    // is halved so that the difference from 500 still fits an int.
    const struct {
        int x, y;
        bool ends;
    } cases[] = {
        {510, 400, false}, {490, 410, false}, {510, 410, false}, {490, 390, false}, {500, 400, false},
        {511, 400, true},  {489, 400, true},  {500, 411, true},  {500, 389, true},  {520, 420, true},
        {INT_MIN / 2, 400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to " << c.x << "," << c.y);
        RecordedTForm1* form = Running();
        MoveTo(form, c.x, c.y);
        if (c.ends) ExpectEnded(*form);
        else ExpectRunning(*form);
    }
}

TEST_F(ExitTriggerTest, SmallMovesCountFromTheOriginNotFromTheLastPosition) {
    RecordedTForm1* form = Running();
    // Single-pixel steps up to the limit on both axes. Measured from the last position each would
    // count as 1, and so would the final move to 511; only measured from the origin is that one 11
    // and ends the saver.
    for (int x = 501; x <= 510; ++x) {
        MoveTo(form, x, 400);
        ASSERT_FALSE(form->Closed()) << x;
    }
    for (int y = 399; y >= 390; --y) {
        MoveTo(form, 510, y);
        ASSERT_FALSE(form->Closed()) << y;
    }
    MoveTo(form, 511, 390);
    ExpectEnded(*form);
}

TEST_F(ExitTriggerTest, AMovePastBothThresholdsEndsTwiceWithoutAnError) {
    RecordedTForm1* form = Running();
    // 20 pixels off on both axes, so one call meets both thresholds. A second pass through the
    // ending has to cope with a display already given back.
    form->FormMouseMove(520, 420);
    ExpectEnded(*form);
    // Whatever comes after the end finds nothing left to release.
    form->FormMouseMove(530, 430);
    form->FormKeyDown();
    ExpectEnded(*form);
}

TEST_F(ExitTriggerTest, AnyKeyAndAnyButtonEndTheSaverButTheWheelDoesNot) {
    // The modifiers are sent alone, so a key that types nothing must count too.
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Control, Qt::Key_Meta, Qt::Key_A, Qt::Key_Escape,
                              Qt::Key_F10, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        RecordedTForm1* form = Running();
        Press(form, key);
        ExpectEnded(*form);
    }
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        SCOPED_TRACE(button);
        RecordedTForm1* form = Running();
        Click(form, button);
        ExpectEnded(*form);
    }
    {
        SCOPED_TRACE("double click");
        RecordedTForm1* form = Running();
        // Qt delivers the second press of a double click as its own event type, so it takes
        // another path than a plain press.
        Click(form, Qt::LeftButton, QEvent::MouseButtonDblClick);
        ExpectEnded(*form);
    }
    RecordedTForm1* form = Running();
    for (int i = 0; i < 5; ++i) Wheel(form);
    ExpectRunning(*form);
}

TEST_F(ExitTriggerTest, DeactivationEndsTheSaver) {
    RecordedTForm1* form = Running();
    // Emitting the signal by hand stands for losing the focus, without needing another application
    // to take it.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ExpectEnded(*form);
}

TEST_F(ExitTriggerTest, InPreviewModeOnlyDeactivationEndsIt) {
    RecordedTForm1* form = Create(PreviewStart());
    // Both moves below are far past the limit: (0, 0) is 500 and 400 away, (900, 900) is 400 and
    // 500. If the window stays open, that is due to the mode and not to the distance.
    form->cursorOrigin = TPoint{500, 400};
    Press(form, Qt::Key_Escape);
    Click(form, Qt::LeftButton);
    Click(form, Qt::RightButton, QEvent::MouseButtonDblClick);
    MoveTo(form, 0, 0);
    MoveTo(form, 900, 900);
    EXPECT_FALSE(form->Closed());
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ExpectEnded(*form);
}

TEST_F(ExitTriggerTest, TheSystemCommandFilterSwallowsScreenSaveAndCloseInBothModes) {
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "saver");
        Fresh();
        RecordedTForm1* form = Create(preview ? PreviewStart() : SaverStart{});
        // A result of 1 means the command stops here; 0, as the minimise test below expects, means
        // the standard handling took place.
        EXPECT_EQ(form->SysCommand(SC_SCREENSAVE), 1);
        EXPECT_EQ(form->SysCommand(SC_CLOSE), 1);
        form->close();  // the window manager's close request is the system close command
        // Lets anything the close request queued arrive before the window is judged still open.
        Application().ProcessMessages();
        EXPECT_FALSE(form->Closed());
        // ExpectRunning also demands directDraw, which is asked here of the full saver only.
        if (!preview) ExpectRunning(*form);
        EXPECT_FALSE(form->isMinimized());
    }
}

TEST_F(ExitTriggerTest, OtherSystemCommandsGetTheStandardHandling) {
    RecordedTForm1* form = Running();
    EXPECT_EQ(form->SysCommand(SC_MINIMIZE), 0);
    EXPECT_TRUE(form->isMinimized());
}

// The cursor display count goes down once when the saver takes the screen
// and up once when its window goes, and not up where it never went down.
TEST_F(ExitTriggerTest, TheCursorComesBackExactlyAsOftenAsItWasHidden) {
    const struct {
        const char* run;
        std::function<void()> fault;
        bool hidden;
    } cases[] = {
        {"a saver that runs", [] {}, true},
        {"a set-up that fails", [] { DisplayFaults::Set(DisplayOp::SetDisplayMode, DDERR_INVALIDMODE); }, false},
        {"a set-up that raises", [] { DisplayFaults::SetThrow(DisplayOp::SetCooperativeLevel, "forced"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        Fresh();
        // Clears the fault of the round before. The new one is set only after Fresh, so it meets
        // this round's set-up alone.
        DisplayFaults::Reset();
        c.fault();
        // Read after the former window is gone and compared relatively: from a count of 0, a
        // running saver gives -1 and its destruction gives 0 again.
        const int before = CursorDisplayCount();
        Create();
        EXPECT_EQ(CursorDisplayCount(), before - (c.hidden ? 1 : 0));
        Application().DestroyForms();
        EXPECT_EQ(CursorDisplayCount(), before);
    }
}

class SwitchTimerTest : public SaverWindowTest {};

TEST_F(SwitchTimerTest, IntervalIsSpeedSecondsPlusFiveInWrappingArithmetic) {
    // The interval is (speed + 5) * 1000 kept to 32 bits. 2147478 gives 2147483000, which still
    // fits; 2147479 gives 2147484000, which wraps to -2147483296. INT32_MAX wraps round to 4000.
    // The timer ticks only for an interval above zero.
    const struct {
        int32_t speed;
        int32_t interval;
        bool ticks;
    } cases[] = {
        {0, 5000, true},        {50, 55000, true},         {100, 105000, true},     {1, 6000, true},
        {-5, 0, false},         {-6, -1000, false},        {INT32_MAX, 4000, true}, {INT32_MIN, 5000, true},
        {2147478, 2147483000, true},  {2147479, -2147483296, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Fresh();
        SaverSettings s = LeavesOff();
        s.Speed = c.speed;
        // Has to come before Create, since the new window is expected to have this speed already.
        StoreSettings(s);
        RecordedTForm1* form = Create();
        ASSERT_TRUE(boxes.empty());
        EXPECT_EQ(form->Settings.Speed, c.speed);
        EXPECT_EQ(form->Timer3.Interval(), c.interval);
        // Enabled and Running differ on purpose: at speed -5 the timer is switched on, but its
        // interval of 0 never ticks.
        EXPECT_TRUE(form->Timer3.Enabled());
        EXPECT_EQ(form->Timer3.Running(), c.ticks);
        EXPECT_FALSE(form->transitionRequested);
    }
}

TEST_F(SwitchTimerTest, ATickAsksForATransitionAndNothingElse) {
    RecordedTForm1* form = Create();
    // Called directly instead of waiting for the interval. The tick only leaves a request; step
    // and index stay at 0 until something acts on it.
    form->Timer3Timer();
    EXPECT_TRUE(form->transitionRequested);
    EXPECT_TRUE(form->Timer3.Running());
    EXPECT_EQ(form->transitionStep, 0);
    EXPECT_EQ(form->pictureIndex, 0);
}

// The preview paints Image1 once, straight onto the window, stretched to its
// size. The window is built without a host (the offscreen platform has no
// foreign windows) and given the preview's size; the paint itself is the
// preview's.
class PreviewPaintTest : public SaverWindowTest {
protected:
    static QImage Shown(QWidget& window) {
        // Grabs from the screen because QWidget::grab would run the paint event anew and miss what
        // was painted straight onto the window.
        return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PreviewPaintTest, TheFirstPictureFillsTheWindowOnceAndARepaintLeavesItBlack) {
    constexpr int kWidth = 152;
    constexpr int kHeight = 112;
    RecordedTForm1 window(PreviewStart());
    // Changing the flags hides a widget that is already shown, so this comes before show.
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(40, 30, kWidth, kHeight);
    window.show();
    // The paint caused by showing must be over first, or it could wipe the picture painted below.
    Application().ProcessMessages();
    // Switched on by hand so that the check after the tick proves the tick switches it off.
    window.Timer2.SetEnabled(true);

    window.Timer2Timer();
    EXPECT_FALSE(window.Timer2.Enabled());
    const QImage painted = Shown(window);
    ASSERT_EQ(painted.size(), QSize(kWidth, kHeight));

    // Image1 decoded on its own and sampled at the nearest pixel; the paint
    // may choose its source pixels slightly differently, so compare loosely.
    const RgbImage picture = DecodeJpeg(window.Image[0].Picture());
    int far = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Integer division rounds down and stays inside the picture: for one 640 wide, x = 151
            // reads column 635.
            const Rgb888 want = picture.At(x * picture.width / kWidth, y * picture.height / kHeight);
            const QRgb got = painted.pixel(x, y);
            const int d = std::abs(qRed(got) - want.r) + std::abs(qGreen(got) - want.g) + std::abs(qBlue(got) - want.b);
            // The limit is on the sum of three channels, so 48 is 16 each on average. Of 17024
            // pixels, fewer than 340 may exceed it.
            if (d > 48) ++far;
        }
    }
    EXPECT_LT(far, kWidth * kHeight / 50) << "pixels far from the stretched picture";
    // The corners are the picture's corners: it fills the whole window.
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
        // A small blank corner could hide among the pixels allowed above, so the corners are
        // checked singly.
        const Rgb888 want = picture.At(x * picture.width / kWidth, y * picture.height / kHeight);
        const QRgb got = painted.pixel(x, y);
        EXPECT_NEAR(qRed(got), want.r, 24) << x << "," << y;
        EXPECT_NEAR(qGreen(got), want.g, 24) << x << "," << y;
        EXPECT_NEAR(qBlue(got), want.b, 24) << x << "," << y;
    }

    // repaint paints before it returns, unlike update, so the grab shows its result.
    window.repaint();
    const QImage repainted = Shown(window);
    // The mask drops the alpha byte, which is set in this format and would make black pixels count
    // as lit.
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) lit += (repainted.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 0) << "the picture came back with a repaint";
}

}  // namespace
}  // namespace orrin::test
