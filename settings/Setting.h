#pragma once
// The settings dialog: two sliders and three four-way radio groups over the
// saver's settings, and a button to where the pictures come from, stored on
// OK and discarded otherwise.

#include <QPointer>
#include <QtGlobal>

#include "platform/forms/form.h"
#include "settings/photo_settings.h"
#include "settings/saver_settings.h"

class QLabel;
class QPushButton;
class QSlider;

namespace orrin {

class TRadioGroup;
class PicturesDialog;

// The first line of the box that OK shows when the store cannot be written;
// the reason follows on the next.
inline constexpr const char* kSettingsNotSaved = QT_TRANSLATE_NOOP("orrin", "設定を保存できませんでした。");

class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;

    // The form's components, owned by the form through Qt's parent links.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OK = nullptr;
    QSlider* TrackBar1 = nullptr;
    QPushButton* Can = nullptr;
    TRadioGroup* RG1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    TRadioGroup* RG2 = nullptr;
    TRadioGroup* RG3 = nullptr;
    // Beyond the design: opens the small dialog of where the pictures come from.
    QPushButton* Pictures = nullptr;

    const SaverSettings& Settings() const { return settings_; }
    // Where the pictures come from, as loaded and as the small dialog's OK left it.
    const PhotoSettings& Photos() const { return photos_; }
    // The small dialog while it is open.
    PicturesDialog* OpenPicturesDialog() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void ShowForm() override;

    void OKClick();
    void CanClick();
    void PicturesClick();

private:
    void CreateComponents();

    SaverSettings settings_;
    PhotoSettings photos_;
    QPointer<PicturesDialog> picturesDialog_;
};

}  // namespace orrin
