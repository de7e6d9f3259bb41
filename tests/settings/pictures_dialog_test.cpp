/*
 * Drives the photo settings dialog with simulated clicks and keys, mostly as the settings form
 * opens it, against a temporary home whose stored settings can be read back as raw text. A choice
 * passes from the small dialog's OK to the form's Photos(), and from the form's OK to the store;
 * the tests check both steps and the ways of backing out. What the dialog says of a folder arrives
 * later, from a look that runs beside the event loop, so the tests wait for it instead of reading
 * it at once. One test builds the dialog without the form, to hand it a look that hangs.
 */
#include "settings/pictures_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>

#include "platform/core/translation.h"
#include "platform/forms/application.h"
#include "settings/Setting.h"
#include "settings/radio_group.h"
#include "settings/settings_store.h"
#include "tests/test_support.h"

namespace orrin {
namespace {

namespace fs = std::filesystem;

std::string Str(const QString& s) { return s.toStdString(); }

// Picture2 is 2 here: that shows as switched on, but StoreLayerChoice writes 1 for a layer that is
// on. A test that presses the form's OK therefore compares with f->Settings() and not with these
// numbers.
constexpr SaverSettings kEight{7, 8, 0, 2, 1, 1, 0, 2};

// GoogleTest builds a new fixture for each test, so every test starts with its own home and only
// the folders that SetUp makes.
class PicturesDialogTest : public ::testing::Test {
protected:
    // The hook swallows message boxes, so that none can open and wait for a click that no test
    // would give.
    void SetUp() override {
        test::StartApplicationRun();
        Application().SetMessageBoxHook([](MessageBoxKind, const std::string&, const std::string&) {});
        test::WriteFile(Photos() / "spring" / "IMG_0001.JPG", "not decoded here");
        fs::create_directories(Photos() / "empty");
    }
    // The forms go first, while the hook is still in place and home, a member, still exists.
    void TearDown() override {
        Application().DestroyForms();
        Application().SetMessageBoxHook(nullptr);
    }
    fs::path Photos() const { return home.Path() / "photos"; }
    std::string Hive() const { return test::ReadFile(home.HivePath()); }

    // Writes the photo settings together with kEight, so a test that calls this starts from a
    // complete record.
    static void Store(const PhotoSettings& photos) { WriteSettings(*OpenSettingsKey(), kEight, photos); }
    // The form belongs to the application: DestroyForms ends it, and no test deletes it. It stays
    // readable after it has closed, which the checks on Closed() and Settings() rely on.
    static TForm2* Open() {
        TForm2* form = nullptr;
        Application().CreateForm(form);
        return form;
    }
    // The click returns while the dialog is still open, so the test can go on to work it. The
    // result is null if no dialog came up.
    static PicturesDialog* OpenPictures(TForm2* f) {
        QTest::mouseClick(f->Pictures, Qt::LeftButton);
        return f->OpenPicturesDialog();
    }
    // The look's answer, once it is shown.
    static std::optional<FolderFinding> Settled(PicturesDialog* d) {
        // qWaitFor keeps the event loop running while it polls. After 20 seconds without an answer
        // the check fails and the result is empty.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->Finding().has_value(); }, 20000));
        return d->Finding();
    }
    // A radio item is pressed on its mark or its text, not on the empty rest of its row.
    static void Pick(TRadioGroup* group, int item) {
        QRadioButton* b = group->Button(item);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        EXPECT_EQ(group->ItemIndex(), item);
    }
    static std::string State(const PicturesDialog* d) { return Str(d->FolderState->text()); }
    // The form can give up its dialog some time after the click that closed it, hence the wait.
    // The tests do not touch the old dialog pointer after this.
    static void Closed(TForm2* f) { EXPECT_TRUE(QTest::qWaitFor([f] { return !f->OpenPicturesDialog(); }, 5000)); }

    test::TempConfigHome home;
};

// The small dialog shows what was stored; its OK hands the choice to the
// settings dialog, and only that dialog's OK stores it, with the eight.
TEST_F(PicturesDialogTest, ItsChoiceIsStoredByTheSettingsDialogsOK) {
    Store({(Photos() / "spring").string(), Framing::Fit, PictureOrder::Name});
    TForm2* f = Open();
    PicturesDialog* d = OpenPictures(f);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    EXPECT_EQ(Str(d->windowTitle()), "写真の設定");
    // Item 1 is the folder source and item 0 the built-in pictures; a stored folder that is not
    // empty selects item 1.
    EXPECT_EQ(d->SourceGroup->ItemIndex(), 1);
    EXPECT_EQ(Str(d->Folder->text()), (Photos() / "spring").string());
    EXPECT_EQ(d->FramingGroup->ItemIndex(), 1);
    EXPECT_EQ(d->OrderGroup->ItemIndex(), 1);
    EXPECT_EQ(Settled(d), FolderFinding::HasPhotos);
    EXPECT_EQ(State(d), "写真が見つかりました");

    Pick(d->SourceGroup, 0);
    // With the built-in pictures chosen there is no folder to speak of, so its controls go grey
    // and the finding shown before is cleared.
    EXPECT_FALSE(d->Folder->isEnabled());
    EXPECT_FALSE(d->Browse->isEnabled());
    EXPECT_EQ(State(d), "");
    Pick(d->FramingGroup, 2);
    Pick(d->OrderGroup, 0);
    // Taken before the small dialog's OK and compared after it: the same text shows that this OK
    // wrote nothing.
    const std::string before = Hive();
    QTest::mouseClick(d->OK, Qt::LeftButton);
    Closed(f);
    // An empty folder is how the record says built-in pictures; the earlier path does not come
    // along.
    const PhotoSettings chosen{"", Framing::Stretch, PictureOrder::Shuffle};
    EXPECT_EQ(f->Photos(), chosen);
    EXPECT_EQ(Hive(), before);
    EXPECT_FALSE(f->Closed());
    QTest::mouseClick(f->OK, Qt::LeftButton);
    EXPECT_TRUE(f->Closed());
    EXPECT_EQ(LoadPhotoSettings(), chosen);
    EXPECT_EQ(LoadSettings(), f->Settings());  // the eight as the dialog stores them
}

TEST_F(PicturesDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    const PhotoSettings stored{(Photos() / "spring").string(), Framing::Fill, PictureOrder::Shuffle};
    const std::pair<const char*, void (*)(PicturesDialog*)> ways[] = {
        {"cancel", [](PicturesDialog* d) { QTest::mouseClick(d->Can, Qt::LeftButton); }},
        {"escape", [](PicturesDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](PicturesDialog* d) { d->close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        Store(stored);
        const std::string before = Hive();
        TForm2* f = Open();
        PicturesDialog* d = OpenPictures(f);
        ASSERT_TRUE(d) << name;
        // Two changes are made first, so that leaving the dialog has something to throw away.
        Pick(d->SourceGroup, 0);
        Pick(d->OrderGroup, 1);
        closeIt(d);
        Closed(f);
        EXPECT_EQ(f->Photos(), stored) << name;
        // The small dialog's OK, then the settings dialog's Cancel: nothing stored either.
        d = OpenPictures(f);
        Pick(d->FramingGroup, 2);
        QTest::mouseClick(d->OK, Qt::LeftButton);
        Closed(f);
        QTest::mouseClick(f->Can, Qt::LeftButton);
        EXPECT_EQ(Hive(), before) << name;
        // Each way of closing gets a new form, which reads the store again in a new application
        // run.
        Application().DestroyForms();
        test::StartApplicationRun();
    }
}

// What the dialog says of the folder, and whether its OK takes it.
TEST_F(PicturesDialogTest, WhatTheFolderHoldsIsSaidThere) {
    // This local name hides the fixture's home. It is the HOME variable, from which the expected
    // path of the ~/ case is built; Photos() still uses the member.
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home && home[0] == '/');
    struct Case {
        std::string typed;
        std::optional<FolderFinding> finding;  // none: no look, the path cannot be used
        const char* state;
        std::string chosen;  // the folder OK takes; "-" for an OK that cannot be pressed
    };
    // Only a path that cannot be used at all disables OK. A folder that is missing, empty or
    // really a file is reported but still accepted, and a typed slash at the end is kept. A path
    // starting with ~/ comes back with HOME in its place.
    const Case cases[] = {
        {(Photos() / "spring").string(), FolderFinding::HasPhotos, "写真が見つかりました", (Photos() / "spring").string()},
        {Photos().string() + "/", FolderFinding::HasPhotos, "写真が見つかりました", Photos().string() + "/"},
        {(Photos() / "empty").string(), FolderFinding::NoPhotos, "このフォルダには表示できる写真がありません",
         (Photos() / "empty").string()},
        {(Photos() / "gone").string(), FolderFinding::Missing, "フォルダがありません", (Photos() / "gone").string()},
        {(Photos() / "spring" / "IMG_0001.JPG").string(), FolderFinding::NotAFolder, "フォルダではありません",
         (Photos() / "spring" / "IMG_0001.JPG").string()},
        {"~/no-such-folder-here", FolderFinding::Missing, "フォルダがありません", std::string(home) + "/no-such-folder-here"},
        {"spring", std::nullopt, "フォルダは / か ~/ から書いてください", "-"},
        {"  ", std::nullopt, "フォルダを選んでください", "-"},
    };
    TForm2* f = Open();
    PicturesDialog* d = OpenPictures(f);
    // Nothing was stored, so switching to the folder source leaves an empty field: the dialog asks
    // for a folder and OK stays off until one is typed.
    Pick(d->SourceGroup, 1);
    EXPECT_EQ(State(d), "フォルダを選んでください");
    EXPECT_FALSE(d->OK->isEnabled());
    for (const auto& c : cases) {
        // Selecting everything makes the first key replace the previous case's text. Typing then
        // passes through many half-written paths, and the finding checked below must be that of
        // the whole one.
        d->Folder->selectAll();
        QTest::keyClicks(d->Folder, QString::fromStdString(c.typed));
        if (c.finding) {
            EXPECT_EQ(Settled(d), c.finding) << c.typed;
        } else {
            // No look is made for these, so there is no finding to wait for; the text is watched
            // instead.
            EXPECT_TRUE(QTest::qWaitFor([&] { return State(d) == c.state; }, 5000)) << c.typed;
            EXPECT_FALSE(d->Finding()) << c.typed;
        }
        EXPECT_EQ(State(d), c.state) << c.typed;
        EXPECT_EQ(d->OK->isEnabled(), c.chosen != "-") << c.typed;
        // Chosen() is dereferenced only for the cases in which OK can be pressed.
        if (c.chosen != "-") {
            EXPECT_EQ(d->Chosen()->folder, c.chosen) << c.typed;
        }
    }
}

// The folder chooser starts at home until a look has answered, and what it
// picks is looked at and shown.
TEST_F(PicturesDialogTest, TheFolderChoosersPickIsLookedAt) {
    TForm2* f = Open();
    PicturesDialog* d = OpenPictures(f);
    Pick(d->SourceGroup, 1);
    QTest::mouseClick(d->Browse, Qt::LeftButton);
    auto* chooser = d->findChild<QFileDialog*>();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(chooser->directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(Str(chooser->windowTitle()), "写真のフォルダを選択");
    // The chooser's own signal is emitted directly, so its file list need not have loaded. The
    // close() after it only puts the chooser away.
    emit chooser->fileSelected(QString::fromStdString((Photos() / "spring").string()));
    chooser->close();
    EXPECT_EQ(Str(d->Folder->text()), (Photos() / "spring").string());
    EXPECT_EQ(Settled(d), FolderFinding::HasPhotos);
    QTest::mouseClick(d->OK, Qt::LeftButton);
    Closed(f);
    EXPECT_EQ(f->Photos().folder, (Photos() / "spring").string());
}

// A folder whose look never answers (a server that went away) is said not
// to answer; OK, the dialog's end and the answer that comes late hold nothing up.
TEST_F(PicturesDialogTest, AFolderThatDoesNotAnswerHoldsNothingUp) {
    // The look below blocks until release is set, which happens only after the dialog has been
    // deleted.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Shared ownership, because the look can outlast the dialog, and a failed check could end this
    // function before the look returns.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // Ignores the stop flag, like a file system call that does not come back: asking it to stop
    // cannot help.
    const auto hangs = [released, ended](const std::string&, std::atomic<bool>&) {
        released.wait();
        *ended = true;
        return FolderFinding::HasPhotos;
    };
    const std::string folder = "/net/server/photos";
    // Made without parent or form, so the test owns the dialog and deletes it itself.
    auto* d = new PicturesDialog(nullptr, {folder, Framing::Fill, PictureOrder::Shuffle}, hangs);
    d->show();
    EXPECT_EQ(State(d), "写真を探しています...");
    EXPECT_TRUE(QTest::qWaitFor([d] { return State(d) == "フォルダから応答がありません"; }, 20000));
    EXPECT_TRUE(d->OK->isEnabled());
    QTest::mouseClick(d->OK, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Chosen()->folder, folder);
    // The order matters: the look is still blocked here. A destructor that waited for it would
    // hang, since release is set only on the next line.
    delete d;
    release.set_value();
    EXPECT_TRUE(QTest::qWaitFor([ended] { return ended->load(); }, 5000));
    QTest::qWait(0);  // the late answer finds nobody
}

// A stored folder whose name is no UTF-8 shows as well as it can, and goes
// back byte for byte when its text is left alone.
TEST_F(PicturesDialogTest, AStoredFolderIsKeptByteForByte) {
    // The byte E9 at the end of the name is not valid UTF-8, so the text shown in the field cannot
    // be turned back into it. The stored bytes have to be kept beside the text.
    const std::string bytes = (Photos() / "caf\xE9").string();
    Store({bytes, Framing::Fill, PictureOrder::Name});
    TForm2* f = Open();
    PicturesDialog* d = OpenPictures(f);
    Pick(d->FramingGroup, 1);
    // The folder does not exist and no finding is awaited: OK works without an answer from the
    // look.
    QTest::mouseClick(d->OK, Qt::LeftButton);
    Closed(f);
    QTest::mouseClick(f->OK, Qt::LeftButton);
    EXPECT_EQ(LoadPhotoSettings(), (PhotoSettings{bytes, Framing::Fit, PictureOrder::Name}));
}

TEST_F(PicturesDialogTest, InEnglish) {
    SelectLanguage("en_GB.UTF-8");
    TForm2* f = Open();
    PicturesDialog* d = OpenPictures(f);
    // The language goes back as soon as both windows exist. The English texts expected below must
    // therefore have been set while they were being made, and later tests find the usual language.
    SelectLanguage("C");
    EXPECT_EQ(Str(f->Pictures->text()), "Photos...");
    EXPECT_EQ(Str(d->windowTitle()), "Photos");
    EXPECT_EQ(Str(d->SourceGroup->title()), "Pictures to show");
    const std::pair<TRadioGroup*, std::vector<const char*>> groups[] = {
        {d->SourceGroup, {"Built-in pictures", "Photos from a folder"}},
        {d->FramingGroup, {"Fill the screen", "Whole photo", "Stretch"}},
        {d->OrderGroup, {"Shuffle", "By name"}},
    };
    for (const auto& [group, items] : groups) {
        for (int i = 0; i < group->Count(); ++i) {
            EXPECT_EQ(Str(group->Button(i)->text()), items[static_cast<size_t>(i)]);
            // A button narrower than its size hint would cut its text. The index runs over the
            // group's buttons, so an item added to a group needs its text added above.
            EXPECT_LE(group->Button(i)->sizeHint().width(), group->Button(i)->width()) << items[static_cast<size_t>(i)];
        }
    }
    EXPECT_EQ(Str(d->Browse->text()), "Browse...");
    EXPECT_EQ(Str(d->Can->text()), "Cancel");
    EXPECT_EQ(State(d), "");
}

}  // namespace
}  // namespace orrin
