/*
 * Lets the user choose between the built-in pictures and a folder, and reports what a background
 * look at that folder finds. A change of source, a pause in typing or a folder picked in the
 * chooser leads to SourceOrFolderChanged, which drops the running look, reads the controls through
 * Chosen and starts a new look if they name a usable path. The answer comes back through the
 * lookout's callbacks and ends in the state label. OK depends on Chosen alone, so a folder can be
 * accepted before its look has answered or when it holds no photographs.
 */
#include "settings/pictures_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>

#include "platform/core/translation.h"
#include "settings/folder_lookout.h"
#include "settings/radio_group.h"

namespace orrin {
namespace {

constexpr const char* kContext = "PicturesDialog";
QString Caption(const char* original) { return QString::fromStdString(Translate(kContext, original)); }

// A typed folder is looked at once the typing pauses, not at every key: a
// look at "/" on the way to "/home/..." would walk the whole disk.
constexpr int kTypingPauseMilliseconds = 400;

// In pixels of a 96 dpi display, as the settings dialog is laid out.
constexpr QSize kClientSize{400, 255};

// Passes as many columns as there are items, so that they stand side by side in one row.
TRadioGroup* CreateGroup(QWidget* parent, const QRect& bounds, const char* caption, std::initializer_list<const char*> items) {
    QStringList texts;
    for (const char* item : items) texts << Caption(item);
    return new TRadioGroup(parent, bounds, Caption(caption), texts, static_cast<int>(items.size()));
}

QPushButton* CreateButton(QWidget* parent, const QRect& bounds, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(bounds);
    return button;
}

// Returns the untranslated text, which ShowState looks up; translating it here would send it
// through the lookup twice.
const char* FindingText(FolderFinding finding) {
    switch (finding) {
        case FolderFinding::HasPhotos: return QT_TRANSLATE_NOOP("PicturesDialog", "写真が見つかりました");
        case FolderFinding::NoPhotos: return QT_TRANSLATE_NOOP("PicturesDialog", "このフォルダには表示できる写真がありません");
        case FolderFinding::Missing: return QT_TRANSLATE_NOOP("PicturesDialog", "フォルダがありません");
        case FolderFinding::NotAFolder: return QT_TRANSLATE_NOOP("PicturesDialog", "フォルダではありません");
        case FolderFinding::Unreadable: return QT_TRANSLATE_NOOP("PicturesDialog", "フォルダを開けません");
    }
    return "";
}

}  // namespace

PicturesDialog::PicturesDialog(QWidget* parent, const PhotoSettings& photos, FolderLook look)
    : QDialog(parent),
      stored_(photos.folder),
      storedText_(QFile::decodeName(QByteArray::fromStdString(photos.folder))),
      lookout_(std::make_unique<FolderLookout>(kNoAnswerMilliseconds, std::move(look))) {
    setWindowTitle(Caption(QT_TRANSLATE_NOOP("PicturesDialog", "写真の設定")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A window takes no font from its parent: the settings dialog's is given here.
    if (parent) setFont(parent->font());
    setFixedSize(kClientSize);
    CreateComponents();

    // The controls are filled before their signals are connected, so none of this starts a look;
    // the call to SourceOrFolderChanged further down makes the first one.
    SourceGroup->SetItemIndex(photos.BuiltIn() ? 0 : 1);
    Folder->setText(storedText_);
    FramingGroup->SetItemIndex(static_cast<int32_t>(photos.framing));
    OrderGroup->SetItemIndex(static_cast<int32_t>(photos.order));

    lookout_->OnFound = [this](FolderFinding finding) { Found(finding); };
    // The look is not forgotten here: if its answer still comes after the time limit, Found
    // replaces this text.
    lookout_->OnNoAnswer = [this] { ShowState(QT_TRANSLATE_NOOP("PicturesDialog", "フォルダから応答がありません")); };
    auto* typingPause = new QTimer(this);
    typingPause->setSingleShot(true);
    typingPause->setInterval(kTypingPauseMilliseconds);
    connect(typingPause, &QTimer::timeout, this, &PicturesDialog::SourceOrFolderChanged);
    // textEdited reports the user's edits only, not setText, so code that sets the folder has to
    // start the look itself, as BrowseClick does. Each edit restarts the pause, and the old look
    // is dropped at once so that its answer cannot appear beside the new text.
    connect(Folder, &QLineEdit::textEdited, this, [this, typingPause] {
        lookout_->Forget();
        finding_.reset();
        ShowState("");  // what was said of the folder before is not said of this one
        OK->setEnabled(Chosen().has_value());
        typingPause->start();
    });
    for (int i = 0; i < SourceGroup->Count(); ++i)
        connect(SourceGroup->Button(i), &QRadioButton::toggled, this, [this](bool on) {
            // Switching the source toggles two buttons, one off and one on; reacting to the one
            // that goes on gives a single look.
            if (on) SourceOrFolderChanged();
        });
    connect(Browse, &QPushButton::clicked, this, &PicturesDialog::BrowseClick);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Can, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the callbacks set above, since it may start a look. It also emits FolderStateShown
    // before the creator of the dialog can connect to it.
    SourceOrFolderChanged();
    SourceGroup->Button(SourceGroup->ItemIndex())->setFocus();
}

// Destroying lookout_ drops a running look without joining its thread, so closing the dialog does
// not wait for a folder that gives no answer.
PicturesDialog::~PicturesDialog() = default;

void PicturesDialog::CreateComponents() {
    SourceGroup = CreateGroup(this, {12, 8, 376, 44}, QT_TRANSLATE_NOOP("PicturesDialog", "表示する写真"),
                              {QT_TRANSLATE_NOOP("PicturesDialog", "内蔵の写真"),
                               QT_TRANSLATE_NOOP("PicturesDialog", "フォルダの写真")});
    Folder = new QLineEdit(this);
    Folder->setGeometry(12, 60, 290, 24);
    Browse = CreateButton(this, {306, 60, 82, 24}, Caption(QT_TRANSLATE_NOOP("PicturesDialog", "参照...")));
    // Auto-default buttons in a dialog can take over Return when focused; Browse stays out of
    // that.
    Browse->setAutoDefault(false);
    FolderState = new QLabel(this);
    FolderState->setGeometry(12, 88, 376, 16);
    FramingGroup = CreateGroup(this, {12, 110, 376, 44}, QT_TRANSLATE_NOOP("PicturesDialog", "写真の収め方"),
                               {QT_TRANSLATE_NOOP("PicturesDialog", "画面を埋める"),
                                QT_TRANSLATE_NOOP("PicturesDialog", "全体を表示"),
                                QT_TRANSLATE_NOOP("PicturesDialog", "引き伸ばす")});
    OrderGroup = CreateGroup(this, {12, 162, 376, 44}, QT_TRANSLATE_NOOP("PicturesDialog", "表示の順番"),
                             {QT_TRANSLATE_NOOP("PicturesDialog", "シャッフル"),
                              QT_TRANSLATE_NOOP("PicturesDialog", "名前順")});
    OK = CreateButton(this, {210, 218, 85, 25}, "OK");
    OK->setDefault(true);  // Return in the folder's field takes the choice
    Can = CreateButton(this, {303, 218, 85, 25}, Caption(QT_TRANSLATE_NOOP("PicturesDialog", "キャンセル")));
    QWidget* tabOrder[] = {SourceGroup, Folder, Browse, FramingGroup, OrderGroup, OK, Can};
    for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// Builds the result from the controls alone, without touching the file system. For the built-in
// pictures the folder stays empty, whatever the disabled field still shows, while framing and
// order are kept.
std::optional<PhotoSettings> PicturesDialog::Chosen() const {
    PhotoSettings photos;
    // A group with nothing selected has index -1, which max turns into 0, the first item.
    photos.framing = static_cast<Framing>(std::max(FramingGroup->ItemIndex(), 0));
    photos.order = static_cast<PictureOrder>(std::max(OrderGroup->ItemIndex(), 0));
    if (SourceGroup->ItemIndex() != 1) return photos;
    // Decoding a file name to text can lose bytes that are not valid in the encoding, so unedited
    // text gives back the loaded bytes instead of being encoded again. This path also skips the
    // trimming and FolderPath.
    if (Folder->text() == storedText_ && !stored_.empty()) {
        photos.folder = stored_;  // its bytes, whatever the text shows of them
        return photos;
    }
    const std::string typed = QFile::encodeName(Folder->text().trimmed()).toStdString();
    if (typed.empty()) return std::nullopt;
    auto path = FolderPath(typed, std::getenv("HOME"));
    if (!path) return std::nullopt;
    photos.folder = *std::move(path);
    return photos;
}

void PicturesDialog::SourceOrFolderChanged() {
    const bool fromFolder = SourceGroup->ItemIndex() == 1;
    Folder->setEnabled(fromFolder);
    Browse->setEnabled(fromFolder);
    finding_.reset();
    // Needed even though Start forgets too: with the built-in pictures or an unusable path no
    // Start follows, and the old look's answer would otherwise still arrive.
    lookout_->Forget();
    const auto chosen = Chosen();
    OK->setEnabled(chosen.has_value());
    if (!fromFolder) {
        ShowState("");
    } else if (!chosen) {
        // An empty field asks for a folder; other text that FolderPath refuses, such as
        // "photos/a", gets the hint on how a path must begin.
        ShowState(Folder->text().trimmed().isEmpty() ? QT_TRANSLATE_NOOP("PicturesDialog", "フォルダを選んでください")
                                                     : QT_TRANSLATE_NOOP("PicturesDialog", "フォルダは / か ~/ から書いてください"));
    } else {
        ShowState(QT_TRANSLATE_NOOP("PicturesDialog", "写真を探しています..."));
        // Comes after the searching text, which the answer then replaces.
        lookout_->Start(chosen->folder);
    }
}

void PicturesDialog::Found(FolderFinding finding) {
    finding_ = finding;
    ShowState(FindingText(finding));
}

void PicturesDialog::ShowState(const char* text) {
    // An empty text bypasses the translation lookup and clears the label.
    FolderState->setText(*text ? Caption(text) : QString());
    emit FolderStateShown();
}

// The chooser starts in the folder only once a look has answered from it: a
// folder that does not answer would hold the chooser, which reads it on this thread.
void PicturesDialog::BrowseClick() {
    const auto chosen = Chosen();
    // finding_ is empty while a look runs and after every edit, so a value here belongs to the
    // folder now shown. Without one the chooser starts in the home folder.
    const bool answered = finding_ && chosen && !chosen->folder.empty();
    const QString start = answered ? QFile::decodeName(QByteArray::fromStdString(chosen->folder)) : QDir::homePath();
    auto* chooser = new QFileDialog(this, Caption(QT_TRANSLATE_NOOP("PicturesDialog", "写真のフォルダを選択")), start);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setWindowModality(Qt::WindowModal);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        Folder->setText(folder);
        // With the folder source already selected, SetItemIndex(1) would toggle nothing and no
        // look would start, hence the direct call.
        if (SourceGroup->ItemIndex() == 1) SourceOrFolderChanged();
        else SourceGroup->SetItemIndex(1);  // its toggle looks at the folder
    });
    // open returns at once, so the choice arrives later through fileSelected; the chooser deletes
    // itself when closed.
    chooser->open();
}

}  // namespace orrin
