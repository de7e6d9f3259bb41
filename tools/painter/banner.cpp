/*
 * Paints the title as red outlined letters over a soft shadow on the dialog's grey. The lettering
 * becomes one centred path, which is drawn twice: first into a grey mask that is blurred into the
 * shadow, then in colour over the shaded background. Both drawings share that path, so shadow and
 * letters stay aligned. The finished picture is copied pixel by pixel into the returned image.
 */
#include "tools/painter/banner.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/painter/lettering.h"

namespace orrin::painter {
namespace {

constexpr const char* kTitle = "Orrin";
constexpr int kShadowOffset = 3;
constexpr int kShadowRadius = 2;
constexpr double kShadowStrength = 0.5;
constexpr double kBoldening = 2.5;  // extra stroke in the fill colour: heavier letters
constexpr double kOutline = kBoldening + 3;

QPainterPath TitlePath() {
    // Letter by letter, with a little more room between them than the
    // lettering's own spacing: the outline needs it.
    const std::string_view title = kTitle;
    const double tracking = 3;
    double capHeight = 44;
    const double maxWidth = kBannerWidth - 28;
    // Five letters have four gaps, which add 12 pixels.
    const double width = TextWidth(title, capHeight) + tracking * static_cast<double>(title.size() - 1);
    if (width > maxWidth) capHeight *= maxWidth / width;
    QPainterPath path;
    for (size_t i = 0; i < title.size(); ++i) {
        QPainterPath letter = TextPath(title.substr(i, 1), capHeight);
        // Each letter starts after the width of the text before it plus one tracking step per
        // earlier letter: the one at index 2 moves by the width of "Or" plus 6.
        letter.translate(TextWidth(title.substr(0, i), capHeight) + tracking * static_cast<double>(i), 0);
        path.addPath(letter);
    }
    const QRectF box = path.boundingRect();
    // Centre the ink, leaving room for the shadow below and to the right.
    path.translate((kBannerWidth - kShadowOffset - box.width()) / 2 - box.left(),
                   (kBannerHeight - kShadowOffset - box.height()) / 2 - box.top());
    return path;
}

// Three passes of a box blur approximate a Gaussian.
void BoxBlur(std::vector<int>& a, int w, int h, int radius) {
    std::vector<int> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d) sum += a[static_cast<size_t>(y * w + std::clamp(x + d, 0, w - 1))];
                tmp[static_cast<size_t>(y * w + x)] = sum / (2 * radius + 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int d = -radius; d <= radius; ++d) sum += tmp[static_cast<size_t>(std::clamp(y + d, 0, h - 1) * w + x)];
                a[static_cast<size_t>(y * w + x)] = sum / (2 * radius + 1);
            }
        }
    }
}

}  // namespace

RgbImage PaintBanner() {
    const QPainterPath title = TitlePath();

    QImage mask(kBannerWidth, kBannerHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(kShadowOffset, kShadowOffset);
        // The same width as the outline below, so the shadow is cast by the outlined letters and
        // not by the bare path.
        p.setPen(QPen(Qt::white, kOutline));
        p.setBrush(Qt::white);
        p.drawPath(title);
    }
    std::vector<int> shadow(static_cast<size_t>(kBannerWidth * kBannerHeight));
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) shadow[static_cast<size_t>(y * kBannerWidth + x)] = mask.constScanLine(y)[x];
    }
    BoxBlur(shadow, kBannerWidth, kBannerHeight, kShadowRadius);

    QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            const double a = kShadowStrength * shadow[static_cast<size_t>(y * kBannerWidth + x)] / 255.0;
            // Full coverage of 255 gives a = 0.5 and halves the grey; adding 0.5 rounds to
            // nearest, since the cast truncates.
            const int v = static_cast<int>(kDialogGrey.r * (1 - a) + 0.5);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    }
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The box leaves out the pen's width; strokes beyond it take the gradient's end colours.
        const QRectF box = title.boundingRect();
        QLinearGradient fill(0, box.top(), 0, box.bottom());
        fill.setColorAt(0, QColor(240, 62, 52));
        fill.setColorAt(0.5, QColor(214, 24, 24));
        fill.setColorAt(1, QColor(168, 8, 12));
        // The dark outline has to come first: the fill and its narrower stroke then cover its
        // inner part.
        p.setPen(QPen(QColor(96, 0, 0), kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(title);
        p.setPen(QPen(QBrush(fill), kBoldening, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(title);
    }

    RgbImage banner(kBannerWidth, kBannerHeight);
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            const QRgb c = image.pixel(x, y);
            banner.At(x, y) = Rgb888{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                     static_cast<uint8_t>(qBlue(c))};
        }
    }
    return banner;
}

}  // namespace orrin::painter
