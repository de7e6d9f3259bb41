#include "settings/Setting.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cstring>
#include <span>

#include "artwork/picture_set.h"
#include "platform/core/geometry.h"
#include "platform/core/translation.h"
#include "platform/forms/application.h"
#include "platform/imaging/bmp_reader.h"
#include "settings/layer_choice.h"
#include "settings/pictures_dialog.h"
#include "settings/radio_group.h"
#include "settings/settings_store.h"

namespace orrin {
namespace {

// The form as designed, in pixels of a 96 dpi display: the window's place on
// the screen and the size of its client area.
constexpr TPoint kDesignPosition{236, 133};
constexpr TSize kDesignClientSize{507, 333};

// Each slider edits one field.
struct TrackBarField {
    QSlider* TForm2::*control;
    int32_t SaverSettings::*field;
};
constexpr TrackBarField kTrackBarFields[] = {
    {&TForm2::TrackBar1, &SaverSettings::Speed},
    {&TForm2::TrackBar2, &SaverSettings::Speed2},
};

// Each radio group edits one leaf layer.
struct LayerGroup {
    TRadioGroup* TForm2::*control;
    LayerFields layer;
};
constexpr LayerGroup kLayerGroups[] = {
    {&TForm2::RG1, kLayerFields[0]},
    {&TForm2::RG2, kLayerFields[1]},
    {&TForm2::RG3, kLayerFields[2]},
};

QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A caption in the user's language.
QString Caption(const char* original) { return QString::fromStdString(Translate("TForm2", original)); }

// The proportional Japanese Gothic at a character height of 12 pixels, with
// its metric-compatible stand-ins where it is not installed.
QFont DialogFont() {
    QFont font;
    font.setFamilies({Text("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic", "IPAGothic", "Noto Sans CJK JP"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

// The label boxes are one line of the design font high. A stand-in font may
// round its line up by a pixel (ascent and descent each rounded up), so the
// line sits on the box's bottom: the glyphs, which end above the descent,
// then stay inside the box.
//
// A translated caption may be longer than the original the box was drawn
// for: the box then grows to the right to hold it, as an auto-sized label does.
QLabel* CreateLabel(QWidget* parent, const TRect& bounds, const char* caption) {
    auto* label = new QLabel(Caption(caption), parent);
    QRect box = ToQRect(bounds);
    if (label->text() != Text(caption)) box.setWidth(std::max(box.width(), label->sizeHint().width()));
    label->setGeometry(box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

// The banner stretched to fill its box, nearest pixel, as the platform's
// stretch-draw does.
QLabel* CreatePicture(QWidget* parent, const TRect& bounds, std::span<const uint8_t> bmp) {
    const RgbImage picture = ReadBmp(bmp);
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    for (int32_t y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), &picture.At(0, y), static_cast<size_t>(picture.width) * sizeof(Rgb888));
    auto* label = new QLabel(parent);
    label->setGeometry(ToQRect(bounds));
    label->setPixmap(QPixmap::fromImage(
        image.scaled(bounds.Width(), bounds.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// A push button that is neither the default nor the cancel button: Return
// and Space press it while it has the focus, and nothing presses it otherwise.
QPushButton* CreateButton(QWidget* parent, const TRect& bounds, const char* caption) {
    auto* button = new QPushButton(Caption(caption), parent);
    button->setGeometry(ToQRect(bounds));
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

QSlider* CreateTrackBar(QWidget* parent, const TRect& bounds) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setGeometry(ToQRect(bounds));
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setValue(50);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

TRadioGroup* CreateLayerGroup(QWidget* parent, const TRect& bounds, const char* caption) {
    const QStringList items{Caption(QT_TRANSLATE_NOOP("TForm2", "無し")), Caption(QT_TRANSLATE_NOOP("TForm2", "少い")),
                            Caption(QT_TRANSLATE_NOOP("TForm2", "普通")), Caption(QT_TRANSLATE_NOOP("TForm2", "多い"))};
    return new TRadioGroup(parent, ToQRect(bounds), Caption(caption), items, 4);
}

}  // namespace

TForm2::TForm2() {
    setWindowTitle("Form2");
    // A fixed dialog frame: a title bar with only the close box, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kDesignClientSize.width, kDesignClientSize.height);
    move(kDesignPosition.x, kDesignPosition.y);
    // The face of ordinary dialogs, the button face of the style's palette.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    setFont(DialogFont());
    CreateComponents();
}

TForm2::~TForm2() = default;

// In the order of creation; the tab order follows the same order.
void TForm2::CreateComponents() {
    Label1 = CreateLabel(this, Bounds(28, 28, 115, 12), QT_TRANSLATE_NOOP("TForm2", "画面の切り替わる時間"));
    Label2 = CreateLabel(this, Bounds(188, 28, 24, 12), QT_TRANSLATE_NOOP("TForm2", "最小"));
    Label3 = CreateLabel(this, Bounds(456, 32, 24, 12), QT_TRANSLATE_NOOP("TForm2", "最大"));
    Label4 = CreateLabel(this, Bounds(28, 80, 72, 12), QT_TRANSLATE_NOOP("TForm2", "葉の落下速度"));
    Label5 = CreateLabel(this, Bounds(188, 80, 23, 12), QT_TRANSLATE_NOOP("TForm2", "遅い"));
    Label6 = CreateLabel(this, Bounds(456, 84, 23, 12), QT_TRANSLATE_NOOP("TForm2", "早い"));
    Image1 = CreatePicture(this, Bounds(304, 264, 189, 53), DialogComponentBytes("Image1"));
    OK = CreateButton(this, Bounds(360, 148, 85, 25), "OK");
    TrackBar1 = CreateTrackBar(this, Bounds(224, 20, 217, 37));
    Can = CreateButton(this, Bounds(360, 196, 85, 25), QT_TRANSLATE_NOOP("TForm2", "キャンセル"));
    RG1 = CreateLayerGroup(this, Bounds(28, 120, 269, 57), QT_TRANSLATE_NOOP("TForm2", "桜の葉\u3000大の有無と量"));
    TrackBar2 = CreateTrackBar(this, Bounds(224, 72, 217, 37));
    RG2 = CreateLayerGroup(this, Bounds(28, 192, 269, 57), QT_TRANSLATE_NOOP("TForm2", "桜の葉\u3000中の有無と量"));
    RG3 = CreateLayerGroup(this, Bounds(28, 260, 269, 57), QT_TRANSLATE_NOOP("TForm2", "桜の葉\u3000小の有無と量"));

    // In the free space under Cancel, last in the keyboard's order, so that
    // the design's controls keep their places and their order.
    Pictures = CreateButton(this, Bounds(360, 230, 85, 25), QT_TRANSLATE_NOOP("TForm2", "写真の設定..."));

    QWidget* tabOrder[] = {OK, TrackBar1, Can, RG1, TrackBar2, RG2, RG3, Pictures};
    for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(OK, &QPushButton::clicked, this, [this] { Application().Guarded([this] { OKClick(); }); });
    connect(Can, &QPushButton::clicked, this, [this] { Application().Guarded([this] { CanClick(); }); });
    connect(Pictures, &QPushButton::clicked, this, [this] { Application().Guarded([this] { PicturesClick(); }); });
}

void TForm2::FormCreate() {
    settings_ = LoadSettings();
    photos_ = LoadPhotoSettings();
    for (const auto& t : kTrackBarFields) (this->*(t.control))->setValue(settings_.*(t.field));  // the slider clamps
    for (const auto& g : kLayerGroups) (this->*(g.control))->SetItemIndex(LayerChoiceShown(settings_, g.layer));
}

void TForm2::ShowForm() {
    FormShow();
    show();
    activateWindow();
}

void TForm2::FormShow() { OK->setFocus(); }

// A store that cannot be written must not look like one that took the
// settings: the user is told why, and the dialog stays open with the choices
// made, to try again or to cancel.
void TForm2::OKClick() {
    {
        const auto registry = OpenSettingsKey();  // a failed open shows as a failed write below
        for (const auto& t : kTrackBarFields) settings_.*(t.field) = (this->*(t.control))->value();
        for (const auto& g : kLayerGroups) StoreLayerChoice(settings_, g.layer, (this->*(g.control))->ItemIndex());
        try {
            WriteSettings(*registry, settings_, photos_);
        } catch (const ERegistryWriteError& e) {
            ShowMessage(std::string(kSettingsNotSaved) + "\n" + e.Reason());
            return;
        }
    }
    Close();
}

void TForm2::CanClick() { Close(); }

PicturesDialog* TForm2::OpenPicturesDialog() const { return picturesDialog_.data(); }

// Window-modal and without a loop of its own: a signal that closes the
// settings dialog closes this one with it, and its choice waits for OK here.
void TForm2::PicturesClick() {
    if (picturesDialog_) return;
    picturesDialog_ = new PicturesDialog(this, photos_);
    picturesDialog_->setAttribute(Qt::WA_DeleteOnClose);
    picturesDialog_->setWindowModality(Qt::WindowModal);
    connect(picturesDialog_, &QDialog::accepted, this, [this] {
        if (const auto chosen = picturesDialog_->Chosen()) photos_ = *chosen;
    });
    picturesDialog_->open();
}

void TForm2::FormDestroy() { Close(); }

}  // namespace orrin
