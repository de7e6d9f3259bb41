#pragma once
// The small dialog behind the settings dialog's photo button: the built-in
// pictures or a folder of the user's (typed, or picked in a folder chooser),
// how each photograph is framed and in which order they come. Its OK hands
// the choice back to the settings dialog, whose own OK stores it with the
// eight; its Cancel, Escape and close box change nothing.

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "settings/folder_look.h"
#include "settings/folder_lookout.h"
#include "settings/photo_settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orrin {

class TRadioGroup;

class PicturesDialog : public QDialog {
    Q_OBJECT
public:
    PicturesDialog(QWidget* parent, const PhotoSettings& photos, FolderLook look = LookAtFolder);
    ~PicturesDialog() override;

    // In the order of creation and of the keyboard.
    TRadioGroup* SourceGroup = nullptr;  // 0 built-in pictures, 1 a folder
    QLineEdit* Folder = nullptr;
    QPushButton* Browse = nullptr;
    QLabel* FolderState = nullptr;
    TRadioGroup* FramingGroup = nullptr;  // by Framing's number
    TRadioGroup* OrderGroup = nullptr;    // by PictureOrder's number
    QPushButton* OK = nullptr;
    QPushButton* Can = nullptr;

    // What the controls say; nothing while the folder typed cannot be a path.
    std::optional<PhotoSettings> Chosen() const;
    // What the look at the folder found; nothing while it looks, for the
    // built-in pictures, or for a folder that cannot be a path.
    std::optional<FolderFinding> Finding() const { return finding_; }

    // Seconds after which a look that has not answered is said to hang.
    static constexpr int kNoAnswerMilliseconds = 3000;

signals:
    // FolderState changed (tests and screenshots wait for it).
    void FolderStateShown();

private:
    void CreateComponents();
    void BrowseClick();
    void SourceOrFolderChanged();
    void ShowState(const char* text);
    void Found(FolderFinding finding);

    std::string stored_;  // the folder as loaded: its bytes stay when its text is not edited
    QString storedText_;
    std::optional<FolderFinding> finding_;
    std::unique_ptr<FolderLookout> lookout_;
};

}  // namespace orrin
