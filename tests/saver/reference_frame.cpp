/*
 * Composes the 5-6-5 frame that a recorded saver state calls for and compares two frames pixel by
 * pixel. The constructor converts the form's strips once, while pictures are decoded and stretched
 * on first use and then cached. Frame copies the cached picture and lays tiles, then leaves, over
 * it through DrawKeyed, so later layers cover earlier ones. The state has to be taken before the
 * form draws the frame under test.
 */
#include "tests/saver/reference_frame.h"

#include <QImage>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/imaging/jpeg_image.h"

namespace orrin::test {
namespace {

constexpr int32_t kTile = 32;

// Drops the low bits without rounding; channels must lie in 0 to 255. Grey 204 gives 25, 51, 25,
// packed as 0xCE79.
Rgb565 Truncated(int r, int g, int b) {
    return static_cast<Rgb565>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A strip as the display holds it: read by Qt's own BMP reader, not the program's.
Image565 Strip(std::span<const uint8_t> bmp) {
    QImage image = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    if (image.isNull()) throw std::runtime_error("a strip that Qt cannot read");
    // Fixes the layout at three bytes per pixel in R, G, B order, which the 3 * x indexing below
    // relies on.
    image = image.convertToFormat(QImage::Format_RGB888);
    Image565 strip{image.width(), image.height(), {}};
    strip.pixels.reserve(static_cast<size_t>(strip.width) * strip.height);
    for (int y = 0; y < image.height(); ++y) {
        // Qt pads scan lines to four bytes, so each row is fetched by itself.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) strip.pixels.push_back(Truncated(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    return strip;
}

}  // namespace

int32_t& PictureIndexOf(TForm1& form) { return form.pictureIndex; }
int32_t& TransitionStepOf(TForm1& form) { return form.transitionStep; }

FrameState StateBeforeFrame(TForm1& form) {
    FrameState s;
    s.picture = PictureIndexOf(form);
    s.transition = form.transitionRequested;
    s.transitionStep = TransitionStepOf(form);
    s.leafCount = form.leafCount;
    // Copies whole pools, whatever leafCount says; an empty slot keeps its default Leaf.
    for (int kind = 0; kind < kLeafKinds; ++kind)
        for (int i = 0; i < kLeafPoolSize; ++i)
            if (form.leafPool[kind][i]) s.leaves[kind][i] = *form.leafPool[kind][i];
    return s;
}

ReferenceFrames::ReferenceFrames(const TForm1& form, int32_t width, int32_t height)
    : form_(form), width_(width), height_(height) {
    tiles_ = Strip(form.Imagem.Picture());
    leafStrips_[Large] = Strip(form.kaede0.Picture());
    leafStrips_[Medium] = Strip(form.kaede1.Picture());
    leafStrips_[Small] = Strip(form.kaede2.Picture());
}

const std::vector<Rgb565>& ReferenceFrames::Picture(int32_t k) {
    // A k out of range, negative included, throws std::out_of_range here.
    auto& picture = pictures_.at(static_cast<size_t>(k));
    if (!picture) {
        // Decoding is the imaging layer's; the stretch and the conversion are done here.
        const RgbImage decoded = DecodeJpeg(form_.Image[static_cast<size_t>(k)].Picture());
        picture.emplace(static_cast<size_t>(width_) * height_);
        for (int32_t y = 0; y < height_; ++y) {
            // The product is 64-bit and the division rounds down, so the source row stays below
            // decoded.height: 600 rows stretched to 768 map row 767 to 599.
            const int64_t sy = int64_t{y} * decoded.height / height_;
            for (int32_t x = 0; x < width_; ++x) {
                const int64_t sx = int64_t{x} * decoded.width / width_;
                const Rgb888 c = decoded.pixels[static_cast<size_t>(sy * decoded.width + sx)];
                (*picture)[static_cast<size_t>(y) * width_ + x] = Truncated(c.r, c.g, c.b);
            }
        }
    }
    return *picture;
}

void ReferenceFrames::DrawKeyed(std::vector<Rgb565>& frame, const Image565& strip, int32_t cellLeft,
                                int32_t cellSize, int32_t x, int32_t y) const {
    // One key serves the whole strip, taken from its first cell whichever cell is drawn.
    const Rgb565 key = strip.At(0, 0);
    for (int32_t cy = 0; cy < cellSize; ++cy) {
        for (int32_t cx = 0; cx < cellSize; ++cx) {
            const int64_t px = int64_t{x} + cx;
            const int64_t py = int64_t{y} + cy;
            // Clips per pixel: a 48-pixel cell at x = -10 shows only its columns 10 to 47.
            if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
            const Rgb565 p = strip.At(cellLeft + cx, cy);
            if (p != key) frame[static_cast<size_t>(py * width_ + px)] = p;
        }
    }
}

std::vector<Rgb565> ReferenceFrames::Frame(const FrameState& s) {
    std::vector<Rgb565> frame = Picture(s.picture);
    if (s.transition) {
        // In to cell 10 and out again to cell 2.
        const int32_t cell = s.transitionStep <= 10 ? s.transitionStep : 21 - s.transitionStep;
        for (int32_t ty = 0; ty < height_; ty += kTile)
            for (int32_t tx = 0; tx < width_; tx += kTile) DrawKeyed(frame, tiles_, cell * kTile, kTile, tx, ty);
    }
    for (const LeafKind kind : {Small, Medium, Large}) {
        const int32_t size = kind == Large ? 48 : kind == Medium ? 32 : 16;
        for (int32_t i = 0; i < s.leafCount[kind]; ++i) {
            const Leaf& leaf = s.leaves[kind][i];
            // A leaf falls in this frame once its delay has counted down to 0 in it.
            if (leaf.delay > 1) continue;
            // Truncation goes toward zero, so -3.7 becomes -3, where floor would give -4.
            const auto x = static_cast<int32_t>(std::trunc(std::sin(leaf.swayPhase) * leaf.swayAmplitude + leaf.baseX));
            DrawKeyed(frame, leafStrips_[kind], leaf.animationFrame * size, size, x, leaf.y);
        }
    }
    return frame;
}

std::string FrameDifference(std::span<const Rgb565> got, std::span<const Rgb565> want, int32_t width) {
    // Equal sizes keep the shared index below within both frames.
    if (got.size() != want.size()) return "frames of different sizes";
    int64_t wrong = 0;
    size_t first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        // The old count is tested, so only the first mismatch sets the position.
        if (wrong++ == 0) first = i;
    }
    if (wrong == 0) return "";
    std::ostringstream out;
    // Index 2050 at width 1024 prints as (2, 2); std::hex comes after the coordinates, which
    // therefore stay decimal.
    out << wrong << " pixels differ, the first at (" << first % static_cast<size_t>(width) << ", "
        << first / static_cast<size_t>(width) << "): 0x" << std::hex << got[first] << " instead of 0x" << want[first];
    return out.str();
}

}  // namespace orrin::test
