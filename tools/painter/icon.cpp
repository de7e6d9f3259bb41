/*
 * Paints the icon in layers, from the petals up to the heart. Each petal is rasterised on its own
 * small square, and its coverage becomes the alpha with which Blend lays it on the transparent
 * image. The heart comes last so that it hides the place where the petals' bases meet. Sizes are
 * shares of the side, so the same steps serve any icon size.
 */
#include "tools/painter/icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/painter/coverage_raster.h"
#include "tools/painter/petal.h"

namespace orrin::painter {
namespace {

constexpr int32_t kSamples = 4;
constexpr int kPetals = 5;
// Each petal is drawn in a square of this share of the icon, its middle this
// far out from the icon's middle, so that the bases meet at the heart.
constexpr double kPetalShare = 0.56;
// At side 64 a petal's square is 36 pixels wide and its middle lies 15.04 pixels out.
constexpr double kPetalReach = 0.235;
// PaintIcon holds the radius to at least 1 pixel, which takes effect below side 12.
constexpr double kHeartRadius = 0.085;

// Source-over of a colour with coverage `alpha` (0..1) onto a pixel.
void Blend(QImage& image, int x, int y, double r, double g, double b, double alpha) {
    // Also keeps oa above zero for the division in mix.
    if (alpha <= 0) return;
    const QRgb under = image.pixel(x, y);
    const double ua = qAlpha(under) / 255.0;
    // The image holds plain, not premultiplied, colour, so mix divides by the resulting alpha.
    // Over an empty pixel the colour stays as given; 200 at alpha 0.5 over an opaque 100 gives
    // 150.
    const double oa = alpha + ua * (1 - alpha);
    const auto mix = [&](double over, int underChannel) {
        return static_cast<int>(std::lround((over * alpha + underChannel * ua * (1 - alpha)) / oa));
    };
    image.setPixel(x, y, qRgba(mix(r, qRed(under)), mix(g, qGreen(under)), mix(b, qBlue(under)),
                               static_cast<int>(std::lround(oa * 255))));
}

}  // namespace

QImage PaintIcon(int32_t side) {
    QImage icon(side, side, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and Blend reads what lies under it.
    icon.fill(Qt::transparent);
    const auto petalSide = static_cast<int32_t>(std::lround(side * kPetalShare));
    const double middle = side / 2.0;
    for (int k = 0; k < kPetals; ++k) {
        // Headings are 90, 162, 234, 306 and 378 degrees: the first petal points up and the rest
        // follow anticlockwise.
        const double heading = 90.0 + 360.0 * k / kPetals;
        // A fresh raster per petal keeps the depth test within that petal; where petals overlap,
        // the later one is blended over the earlier.
        CoverageRaster raster(petalSide, petalSide, kSamples);
        DrawPetal(raster, PetalPose{.tumbleDegrees = 0, .headingDegrees = heading}, petalSide);
        const double radians = heading * std::numbers::pi / 180.0;
        const double left = middle + std::cos(radians) * side * kPetalReach - petalSide / 2.0;
        // The sine is subtracted because y grows downwards in the image.
        const double top = middle - std::sin(radians) * side * kPetalReach - petalSide / 2.0;
        for (int32_t y = 0; y < petalSide; ++y) {
            for (int32_t x = 0; x < petalSide; ++x) {
                const PixelCoverage p = raster.Pixel(x, y);
                // Rounding to whole pixels lets raster pixels map one to one onto icon pixels.
                const int ix = static_cast<int>(std::lround(left)) + x, iy = static_cast<int>(std::lround(top)) + y;
                if (p.covered == 0 || ix < 0 || iy < 0 || ix >= side || iy >= side) continue;
                const double n = p.covered;
                // Colour is averaged over covered samples only, and coverage goes into alpha: 8 of
                // 16 samples give 0.5.
                Blend(icon, ix, iy, p.r / n, p.g / n, p.b / n, n / raster.SamplesPerPixel());
            }
        }
    }
    // The heart, with its coverage measured on a grid of sample points.
    const double radius = std::max(1.0, side * kHeartRadius);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // With four samples per axis the points lie at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const double dx = x + (sx + 0.5) / kSamples - middle, dy = y + (sy + 0.5) / kSamples - middle;
                    inside += dx * dx + dy * dy <= radius * radius;
                }
            Blend(icon, x, y, 236, 178, 64, static_cast<double>(inside) / (kSamples * kSamples));
        }
    }
    return icon;
}

}  // namespace orrin::painter
