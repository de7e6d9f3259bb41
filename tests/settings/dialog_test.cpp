/*
 * Drives the settings dialog as a user would and checks three things against each other: what its
 * controls show, what the store holds and which message boxes came up. The fixture gives each test
 * its own configuration home and a fresh application run, and collects message box texts instead
 * of showing them. A typical test writes a record with Store(), opens the form so that it loads
 * that record, works the controls with mouse or keys, presses OK or leaves another way, and reads
 * the result back with Stored() or Hive(). The record has to be stored before the form is opened,
 * because the form loads it on creation.
 */
#include "settings/Setting.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "platform/core/translation.h"
#include "platform/forms/application.h"
#include "platform/storage/registry.h"
#include "settings/layer_choice.h"
#include "settings/radio_group.h"
#include "settings/settings_store.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// QString gives UTF-8 here, so results compare directly with the Japanese literals in this file
// and print readably when a check fails.
std::string Str(const QString& s) { return s.toStdString(); }

class DialogTest : public ::testing::Test {
protected:
    // A fresh run of the application object.
    static void Initialize() {
        test::StartApplicationRun();
    }
    // The hook captures this fixture, so it has to be taken out again in TearDown() before boxes
    // is destroyed.
    void SetUp() override {
        Initialize();
        Application().SetMessageBoxHook(
            [this](MessageBoxKind, const std::string&, const std::string& text) { boxes.push_back(text); });
    }
    // Forms go first, while the hook is still set and the temporary home still exists; a box
    // raised during destruction then still lands in boxes.
    void TearDown() override {
        Application().DestroyForms();
        Application().SetMessageBoxHook(nullptr);
    }

    // CreateForm() fills in the pointer and leaves the form visible. The application keeps the
    // form, so tests don't delete it, and the pointer is dead after DestroyForms().
    TForm2* Open() {
        TForm2* form = nullptr;
        Application().CreateForm(form);
        return form;
    }
    // Focus checks need this one: QApplication::focusWidget() is null unless a window of the
    // application is active. A failed wait is recorded but the form is still returned, so the test
    // goes on.
    TForm2* OpenActive() {
        TForm2* form = Open();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    // The key returned by OpenSettingsKey() is a temporary that lives until the end of this
    // statement, so it is gone before a form opens the store.
    static void Store(const SaverSettings& s) { WriteSettings(*OpenSettingsKey(), s); }
    // What the store holds, read without any repair.
    static SaverSettings Stored() {
        const auto registry = OpenSettingsKey();
        SaverSettings s;
        // Each entry of kSettingFields pairs a value name with a pointer to the member it fills,
        // so out-of-range numbers arrive here exactly as they were stored.
        for (const auto& f : kSettingFields) s.*(f.field) = registry->ReadInteger(std::string(f.name));
        return s;
    }
    // The file's whole text, for tests that must show that nothing at all was written, not just
    // that the fields are equal.
    std::string Hive() const { return test::ReadFile(home.HivePath()); }
    // Puts a plain file where the store needs a folder. This fails by the kind of the entry and
    // not by permissions, so it works for root too. Call it before anything is stored, while the
    // name is still free.
    void MakeStoreUnwritable() const { test::WriteFile(home.Path() / "veltrane", "in the way"); }

    // The key goes to the window and not to a chosen widget, so Qt routes it to whatever has the
    // focus, and the focus handling is tested along with the key.
    static void Press(TForm2* form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }
    // The order is both sliders, then the three groups; the expected arrays in the tests below
    // rely on it.
    static std::array<int32_t, 5> Shown(const TForm2* f) {
        return {f->TrackBar1->value(), f->TrackBar2->value(), f->RG1->ItemIndex(), f->RG2->ItemIndex(),
                f->RG3->ItemIndex()};
    }

    // Built before SetUp() runs and destroyed after TearDown(), so the application run and its
    // forms live entirely inside the temporary home.
    test::TempConfigHome home;
    std::vector<std::string> boxes;
};

TEST_F(DialogTest, TheFormIsAFixedDialogAtItsDesignedPlace) {
    TForm2* form = Open();
    EXPECT_EQ(Str(form->windowTitle()), "Form2");
    EXPECT_EQ(form->size(), QSize(507, 333));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->pos(), QPoint(236, 133));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->windowType(), Qt::Window);
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(form->devicePixelRatio(), 1);  // the measures below are for 96 dpi
}

TEST_F(DialogTest, EveryComponentInTheOrderOfCreationAtItsPlaceWithItsCaption) {
    TForm2* f = Open();
    struct Component {
        QWidget* widget;
        QRect bounds;
        const char* caption;
    };
    // The position in this table matters as much as the contents: entry i is compared with the
    // i-th child widget of the form.
    const Component components[] = {
        {f->Label1, {28, 28, 115, 12}, "画面の切り替わる時間"},
        {f->Label2, {188, 28, 24, 12}, "最小"},
        {f->Label3, {456, 32, 24, 12}, "最大"},
        {f->Label4, {28, 80, 72, 12}, "葉の落下速度"},
        {f->Label5, {188, 80, 23, 12}, "遅い"},
        {f->Label6, {456, 84, 23, 12}, "早い"},
        {f->Image1, {304, 264, 189, 53}, ""},
        {f->OK, {360, 148, 85, 25}, "OK"},
        {f->TrackBar1, {224, 20, 217, 37}, ""},
        {f->Can, {360, 196, 85, 25}, "キャンセル"},
        {f->RG1, {28, 120, 269, 57}, "桜の葉\u3000大の有無と量"},
        {f->TrackBar2, {224, 72, 217, 37}, ""},
        {f->RG2, {28, 192, 269, 57}, "桜の葉\u3000中の有無と量"},
        {f->RG3, {28, 260, 269, 57}, "桜の葉\u3000小の有無と量"},
        // Beyond the design, in the free space under Cancel.
        {f->Pictures, {360, 230, 85, 25}, "写真の設定..."},
    };
    // children() lists objects in the order they were added, but raising or lowering a widget
    // moves it in that list. The cast drops children that are not widgets.
    std::vector<QWidget*> created;
    for (QObject* child : f->children())
        if (auto* w = qobject_cast<QWidget*>(child)) created.push_back(w);
    // Stops the test on a mismatch, since the loop below indexes components by the position in
    // created.
    ASSERT_EQ(created.size(), std::size(components));
    for (size_t i = 0; i < created.size(); ++i) {
        const auto& c = components[i];
        EXPECT_EQ(created[i], c.widget) << i;
        EXPECT_EQ(c.widget->geometry(), c.bounds) << c.caption;
        EXPECT_TRUE(c.widget->isVisible()) << c.caption;
        // Stays empty for a widget that is none of the three kinds below, such as a slider, which
        // matches the "" in the table.
        std::string caption;
        if (auto* label = qobject_cast<QLabel*>(c.widget)) caption = Str(label->text());
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) caption = Str(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(c.widget)) caption = Str(group->title());
        EXPECT_EQ(caption, c.caption) << i;
        // Looking only at earlier entries compares each pair once. In the right column, for
        // example, Can ends at y 220, Pictures covers 230 to 254 and Image1 starts at 264.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(c.widget->geometry().intersects(components[j].widget->geometry())) << i << " overlaps " << j;
    }
}

TEST_F(DialogTest, TheControlsAsDesigned) {
    TForm2* f = Open();
    for (QSlider* slider : {f->TrackBar1, f->TrackBar2}) {
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), 100);
        EXPECT_EQ(slider->pageStep(), 5);
        EXPECT_EQ(slider->tickInterval(), 10);
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
        // Naming std::pair in the first entry fixes the element type for the bare braces after it.
        // Values outside 0 to 100 must stop at the nearer end, even at the limits of int32_t.
        for (const auto& [given, shown] : {std::pair{150, 100}, {-5, 0}, {kMax, 100}, {kMin, 0}, {37, 37}}) {
            slider->setValue(given);
            EXPECT_EQ(slider->value(), shown) << given;
        }
    }
    for (TRadioGroup* group : {f->RG1, f->RG2, f->RG3}) {
        // Has to be an ASSERT, because Button(i) and items[i] are used for four items right after
        // it.
        ASSERT_EQ(group->Count(), 4);
        const char* items[] = {"無し", "少い", "普通", "多い"};
        for (int i = 0; i < 4; ++i) {
            QRadioButton* b = group->Button(i);
            EXPECT_EQ(Str(b->text()), items[i]);
            EXPECT_TRUE(group->rect().contains(b->geometry())) << i;
            if (i > 0) {  // one row, left to right
                EXPECT_EQ(b->y(), group->Button(0)->y());
                EXPECT_GE(b->x(), group->Button(i - 1)->geometry().right());
            }
        }
    }
    EXPECT_EQ(f->Image1->pixmap().size(), QSize(189, 53));
    EXPECT_EQ(f->Image1->focusPolicy(), Qt::NoFocus);
    for (QPushButton* b : {f->OK, f->Can}) EXPECT_FALSE(b->isDefault());
}

TEST_F(DialogTest, TheJapaneseGothicIsUsedAndEveryCaptionFits) {
    TForm2* f = Open();
    // QFontInfo describes the font that was really found, while f->font() only holds the request.
    // The check therefore fails on a machine that silently substitutes another family.
    const QFontInfo info(f->font());
    const QStringList families{"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "IPAGothic", "Noto Sans CJK JP"};
    EXPECT_TRUE(families.contains(info.family())) << Str(info.family()) << " (install fonts-ipafont-gothic)";
    EXPECT_EQ(info.pixelSize(), 12);
    const QFontMetrics m(f->font());
    for (QLabel* label : {f->Label1, f->Label2, f->Label3, f->Label4, f->Label5, f->Label6}) {
        // The glyphs' ink where the label puts its line of text.
        const QRect line = m.boundingRect(label->contentsRect(), static_cast<int>(label->alignment()), label->text());
        // tightBoundingRect() measures from the baseline, so ink above it has negative y. Adding
        // the top of the line and the ascent moves it into the label's coordinates. The ink is
        // tested rather than the line box because the labels are only about 12 pixels high.
        const QRect ink = m.tightBoundingRect(label->text()).translated(line.left(), line.top() + m.ascent());
        EXPECT_TRUE(label->rect().contains(ink)) << Str(label->text()) << " ink " << ink.top() << ".." << ink.bottom();
    }
    for (QPushButton* b : {f->OK, f->Can, f->Pictures}) EXPECT_LE(m.horizontalAdvance(b->text()) + 8, b->width());
    for (TRadioGroup* group : {f->RG1, f->RG2, f->RG3}) {
        EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16, group->width());
        for (int i = 0; i < group->Count(); ++i) {
            QRadioButton* b = group->Button(i);
            // The size hint counts the round indicator and its gap as well as the text, which the
            // text width alone would miss.
            EXPECT_LE(b->sizeHint().width(), b->width()) << Str(b->text());
            EXPECT_LE(b->sizeHint().height(), b->height()) << Str(b->text());
        }
    }
}

// Both directions of the mapping: what the dialog shows for a stored record,
// and what OK then stores back untouched by the user.
TEST_F(DialogTest, ShownFromTheStoreAndStoredBackOnOK) {
    struct Case {
        SaverSettings stored;  // Speed, Speed2, Picture, Picture2, Picture3, Count, Count2, Count3
        std::array<int32_t, 5> shown;  // TrackBar1, TrackBar2, RG1, RG2, RG3
        SaverSettings storedOnOK;
    };
    // A slider shows its speed limited to 0..100. A group shows item 0 when its Picture is 0,
    // otherwise item Count + 1, and item 3 when Count is out of range. In the third row Picture -1
    // with Count 2 gives item 3 and is stored back as 1 and 2, while Count2 kMin also gives item 3
    // and becomes 2. A group at item 0 leaves its Count alone, even an odd one: the 7 in the
    // second row survives.
    const Case cases[] = {
        {{50, 50, 1, 1, 1, 1, 1, 1}, {50, 50, 2, 2, 2}, {50, 50, 1, 1, 1, 1, 1, 1}},
        {{150, -1, 2, 0, 1, 1, 7, 0}, {100, 0, 2, 0, 1}, {100, 0, 1, 0, 1, 1, 7, 0}},
        {{37, 100, -1, 1, 1, 2, kMin, 1}, {37, 100, 3, 3, 2}, {37, 100, 1, 1, 1, 2, 2, 1}},
        {{0, 101, 1, 7, 0, 0, 0, 5}, {0, 100, 1, 1, 0}, {0, 100, 1, 1, 0, 0, 0, 5}},
        {{kMin, kMax, 0, kMax, kMin, 7, 2, 0}, {0, 100, 0, 3, 1}, {0, 100, 0, 1, 1, 7, 2, 0}},
    };
    for (const auto& c : cases) {
        Store(c.stored);
        TForm2* f = Open();
        // The form keeps the record as loaded, out-of-range values included; the limits show up
        // only in the controls and in what OK stores.
        EXPECT_EQ(f->Settings(), c.stored);
        EXPECT_EQ(Shown(f), c.shown) << c.stored.Speed;
        QTest::mouseClick(f->OK, Qt::LeftButton);
        EXPECT_TRUE(f->Closed());
        EXPECT_EQ(Stored(), c.storedOnOK) << c.stored.Speed;
        Application().DestroyForms();
    }
    EXPECT_TRUE(boxes.empty());
}

// The user's choices, each stored through its own fields.
TEST_F(DialogTest, TheUsersChoicesAreStoredOnOK) {
    struct Case {
        // A pointer to member, so that each row can name the group to click before any form
        // exists.
        TRadioGroup* TForm2::*group;
        int item;
        SaverSettings stored;
    };
    const SaverSettings loaded{50, 50, 1, 1, 1, 2, 2, 2};
    // Item n above 0 stores Picture 1 and Count n - 1, so item 2 of RG2 gives Count2 1. The last
    // row clicks the item already selected, since the loaded Count3 of 2 shows as item 3, and it
    // must stay selected.
    const Case cases[] = {
        {&TForm2::RG1, 0, {20, 80, 0, 1, 1, 2, 2, 2}},  // none keeps the loaded amount
        {&TForm2::RG1, 1, {20, 80, 1, 1, 1, 0, 2, 2}},
        {&TForm2::RG2, 2, {20, 80, 1, 1, 1, 2, 1, 2}},
        {&TForm2::RG3, 0, {20, 80, 1, 1, 0, 2, 2, 2}},
        {&TForm2::RG3, 3, {20, 80, 1, 1, 1, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        Store(loaded);
        TForm2* f = Open();
        f->TrackBar1->setValue(20);
        f->TrackBar2->setValue(80);
        QTest::mouseClick((f->*(c.group))->Button(c.item), Qt::LeftButton);
        EXPECT_EQ((f->*(c.group))->ItemIndex(), c.item);
        QTest::mouseClick(f->OK, Qt::LeftButton);
        EXPECT_EQ(Stored(), c.stored) << c.item;
        Application().DestroyForms();
    }
}

TEST_F(DialogTest, FirstRunStoresTheDefaultsAndShowsThem) {
    TForm2* f = Open();
    // Read before any button is pressed: opening the form on an empty store is itself what writes
    // the defaults.
    EXPECT_EQ(Stored(), DefaultSettings());
    EXPECT_EQ(Shown(f), (std::array<int32_t, 5>{50, 50, 2, 2, 2}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, CancelTheCloseBoxAndDestructionStoreNothing) {
    // QWidget::close() sends the same close event as the window's close box. After the last way
    // the form no longer exists, so the loop must not touch f once closeIt has returned.
    const std::pair<const char*, void (*)(TForm2*)> ways[] = {
        {"cancel", [](TForm2* f) { QTest::mouseClick(f->Can, Qt::LeftButton); }},
        {"close box", [](TForm2* f) { f->QWidget::close(); }},
        {"destroyed while open", [](TForm2*) { Application().DestroyForms(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        Store({5, 6, 1, 0, 1, 0, 2, 1});
        // Taken before the form opens, so a write during opening would be noticed as well as one
        // during closing.
        const std::string before = Hive();
        TForm2* f = Open();
        f->TrackBar1->setValue(90);
        f->RG1->Button(0)->click();
        f->RG2->Button(3)->click();
        closeIt(f);
        Application().ProcessMessages();
        EXPECT_EQ(Hive(), before) << name;
        EXPECT_TRUE(Application().Terminated()) << name;  // the main window has closed
        Application().DestroyForms();
        // Each way gets its own application run, so that Terminated() speaks for this way of
        // closing and not for the one before.
        Initialize();
    }
}

// A store that cannot be written is no reason to stop the dialog: it opens
// with what could be read (here nothing, so the defaults) and without a box;
// only OK, which cannot keep the choices, says so and why.
TEST_F(DialogTest, AStoreThatCannotBeWrittenOpensQuietlyAndOKSaysWhyItCannotSave) {
    std::vector<std::string> reports;
    // The sink refers to the local vector and is reset only on the last line. A check that returns
    // early, such as an ASSERT, would leave it pointing at a dead object for later tests.
    SetRegistryTroubleSink([&](const std::string& text) { reports.push_back(text); });
    MakeStoreUnwritable();
    TForm2* f = Open();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Shown(f), (std::array<int32_t, 5>{50, 50, 2, 2, 2}));

    f->TrackBar1->setValue(7);
    QTest::mouseClick(f->OK, Qt::LeftButton);
    const std::string why = (home.Path() / "veltrane").string() + ": Not a directory";
    // Exactly one box, from OK: the fixed sentence, then the path and the system's reason on the
    // next line.
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(kSettingsNotSaved) + "\n" + why});
    EXPECT_FALSE(f->Closed());
    EXPECT_EQ(f->TrackBar1->value(), 7);
    EXPECT_EQ(test::ReadFile(home.Path() / "veltrane"), "in the way");
    // The failure while opening goes to the sink and the failure on OK goes to the box; a second
    // report here would mean that one trouble was told twice.
    EXPECT_EQ(reports, std::vector<std::string>{"the default settings could not be stored: " + why});
    SetRegistryTroubleSink(nullptr);
}

// No selection is stored like item 3: Picture 1 and Count 2 in each group, over the defaults that
// opening had stored.
TEST_F(DialogTest, OKStoresEveryUnselectedGroupAsMany) {
    TForm2* f = Open();
    for (TRadioGroup* g : {f->RG1, f->RG2, f->RG3}) g->SetItemIndex(kNoLayerChoice);
    QTest::mouseClick(f->OK, Qt::LeftButton);
    EXPECT_EQ(Stored(), (SaverSettings{50, 50, 1, 1, 1, 2, 2, 2}));
}

// A write that fails on OK (here a folder where the writer's temporary goes,
// which stops even root) leaves the file as it was and is told, not dropped.
TEST_F(DialogTest, AWriteErrorOnOKIsToldAndTheOldFileKept) {
    Store(SaverSettings{10, 20, 1, 0, 1, 0, 1, 0});
    const std::string before = Hive();
    TForm2* f = Open();
    // The name carries this process's id because the writer runs inside the test process. The
    // parent folder already exists, as Store() has written the file.
    const auto blocker = home.HivePath().parent_path() / (".system.reg.tmp-" + std::to_string(::getpid()));
    // The inner folder keeps the blocker from being empty, so a plain remove of a stale temporary
    // can't clear it away.
    std::filesystem::create_directories(blocker / "inside");
    f->TrackBar1->setValue(90);
    QTest::mouseClick(f->OK, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 is a test for the beginning of the text. The system's wording after
    // the colon is left open, but the message must name the folder and not the temporary.
    EXPECT_EQ(boxes[0].rfind(std::string(kSettingsNotSaved) + "\n" + blocker.parent_path().string() + ": ", 0), 0u)
        << boxes[0];
    EXPECT_FALSE(f->Closed());
    EXPECT_EQ(Hive(), before);
    // Once the way is clear, OK stores and closes.
    std::filesystem::remove_all(blocker);
    QTest::mouseClick(f->OK, Qt::LeftButton);
    EXPECT_TRUE(f->Closed());
    EXPECT_EQ(Stored().Speed, 90);
}

TEST_F(DialogTest, TabVisitsTheControlsInTheDesignedOrderStartingAtOK) {
    TForm2* f = OpenActive();
    // The tab stop of a radio group is its selected item; the photo button,
    // beyond the design, comes after the design's controls.
    const std::vector<QWidget*> order{f->OK,  f->TrackBar1, f->Can, f->RG1->Button(2), f->TrackBar2,
                                      f->RG2->Button(2), f->RG3->Button(2), f->Pictures, f->OK};
    // The store is empty, so the defaults select item 2 in each group, which is why Button(2)
    // stands for the groups in the list.
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (size_t i = 1; i < order.size(); ++i) {
        Press(f, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    // The focus is on the last entry, OK again after the full round, so the way back starts one
    // before it. The decrement inside the condition lets the unsigned index reach 0 without
    // wrapping past it.
    for (size_t i = order.size() - 1; i-- > 0;) {
        Press(f, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
}

TEST_F(DialogTest, AGroupWithoutSelectionIsReachedAtItsFirstItem) {
    TForm2* f = OpenActive();
    f->RG1->SetItemIndex(kNoLayerChoice);
    // From OK the three steps are TrackBar1, Can and RG1.
    for (int i = 0; i < 3; ++i) Press(f, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f->RG1->Button(0));
    Press(f, Qt::Key_Space);
    EXPECT_EQ(f->RG1->ItemIndex(), 0);
}

TEST_F(DialogTest, TheKeyboardAloneChangesTheValuesAndOKStoresThem) {
    TForm2* f = OpenActive();
    Press(f, Qt::Key_Tab);  // TrackBar1
    // The slider starts at the default 50; three single steps give 53 and the page step of 5 takes
    // it back to 48.
    for (int i = 0; i < 3; ++i) Press(f, Qt::Key_Right);
    Press(f, Qt::Key_PageDown);
    // Neither button is the default or the cancel button.
    Press(f, Qt::Key_Return);
    Press(f, Qt::Key_Escape);
    EXPECT_FALSE(f->Closed());
    Press(f, Qt::Key_Tab);
    Press(f, Qt::Key_Tab);  // RG1 at "普通"
    Press(f, Qt::Key_Left);
    EXPECT_EQ(f->RG1->ItemIndex(), 1);
    Press(f, Qt::Key_Tab);  // TrackBar2
    Press(f, Qt::Key_Home);
    Press(f, Qt::Key_Tab);  // RG2
    Press(f, Qt::Key_Left);
    Press(f, Qt::Key_Left);
    Press(f, Qt::Key_Tab);  // RG3
    Press(f, Qt::Key_Right);
    EXPECT_EQ(Shown(f), (std::array<int32_t, 5>{48, 0, 1, 0, 3}));
    Press(f, Qt::Key_Tab);  // the photo button
    Press(f, Qt::Key_Tab);  // OK
    EXPECT_EQ(QApplication::focusWidget(), f->OK);
    Press(f, Qt::Key_Space);
    EXPECT_TRUE(f->Closed());
    // RG1 at item 1 stores Count 0 and RG3 at item 3 stores Count3 2. RG2 went to item 0, so
    // Picture2 is 0 and Count2 keeps its default 1.
    EXPECT_EQ(Stored(), (SaverSettings{48, 0, 1, 0, 1, 0, 1, 2}));
}

// Under an English locale every caption is the English one, and the longer
// texts still fit: each label inside the client area and clear of the
// controls beside it, each caption inside its button or group.
TEST_F(DialogTest, InEnglishEveryCaptionIsTranslatedAndFits) {
    SelectLanguage("en_GB.UTF-8");
    TForm2* f = Open();
    // The language is put back as soon as the form exists, so a failing check can't leave English
    // to later tests. The checks below then also require that the captions were fixed at creation.
    SelectLanguage("C");
    const std::pair<QWidget*, const char*> captions[] = {
        {f->Label1, "Time between pictures"}, {f->Label2, "Min"},  {f->Label3, "Max"},
        {f->Label4, "Petal fall speed"},      {f->Label5, "Slow"}, {f->Label6, "Fast"},
        {f->OK, "OK"},                        {f->Can, "Cancel"},  {f->RG1, "Large cherry petals"},
        {f->RG2, "Medium cherry petals"},     {f->RG3, "Small cherry petals"},
        {f->Pictures, "Photos..."},
    };
    const QFontMetrics m(f->font());
    for (const auto& [widget, caption] : captions) {
        std::string shown;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown = Str(label->text());
            EXPECT_LE(m.horizontalAdvance(label->text()), label->width()) << caption;
            EXPECT_TRUE(f->rect().contains(label->geometry())) << caption;
            // Longer English text may need wider labels than the Japanese design, so each label is
            // compared with every other child widget and not only its neighbours.
            for (QObject* child : f->children()) {
                auto* other = qobject_cast<QWidget*>(child);
                if (other && other != label) {
                    EXPECT_FALSE(label->geometry().intersects(other->geometry())) << caption;
                }
            }
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            shown = Str(button->text());
            EXPECT_LE(m.horizontalAdvance(button->text()) + 8, button->width()) << caption;
        }
        if (auto* group = qobject_cast<TRadioGroup*>(widget)) {
            shown = Str(group->title());
            EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16, group->width());
            const char* items[] = {"None", "Few", "Normal", "Many"};
            for (int i = 0; i < group->Count(); ++i) {
                EXPECT_EQ(Str(group->Button(i)->text()), items[i]);
                EXPECT_LE(group->Button(i)->sizeHint().width(), group->Button(i)->width()) << items[i];
            }
        }
        EXPECT_EQ(shown, caption);
    }
    // Translation must not change the size of the dialog or its title.
    EXPECT_EQ(f->size(), QSize(507, 333));
    EXPECT_EQ(Str(f->windowTitle()), "Form2");
}

TEST_F(DialogTest, ReturnPressesTheFocusedButton) {
    TForm2* f = OpenActive();
    Press(f, Qt::Key_Tab);
    Press(f, Qt::Key_Right);
    Press(f, Qt::Key_Tab);  // Can
    // Taken after opening, which has already stored the defaults. The slider was moved first, so a
    // mistaken save through Can would change the file.
    const std::string before = Hive();
    Press(f, Qt::Key_Return);
    EXPECT_TRUE(f->Closed());
    EXPECT_EQ(Hive(), before);
}

}  // namespace
}  // namespace orrin
