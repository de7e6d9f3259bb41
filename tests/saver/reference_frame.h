#pragma once
// An independent reference for the saver's frames: what one frame must show,
// drawn from the saver's state before that frame by the rules themselves, one
// pixel at a time, with nothing of the display layer's drawing:
//
//   - the picture, decoded at full size and stretched to the screen by
//     nearest pixel (whole rows and columns dropped or repeated), each
//     channel truncated to 5-6-5;
//   - during a transition, the tile strip's cell for the step over every
//     32 x 32 tile, the last column and row cut at the screen's edge;
//   - the Small, then the Medium, then the Large leaves that fall in this
//     frame, each its rotation cell at its swayed x and its y, cut at the
//     screen's edges.
// Strip pixels of the strip's key colour (its top-left pixel in 5-6-5) are
// not drawn.
//
//   ReferenceFrames reference(form, width, height);
//   const FrameState before = StateBeforeFrame(form);
//   form.ApplicationIdle(done);
//   EXPECT_EQ(FrameDifference(shown.pixels, reference.Frame(before), width), "");

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/pixels.h"
#include "saver/Main.h"
#include "saver/leaves.h"

namespace orrin::test {

// The slideshow's state, read and set in this one place only.
int32_t& PictureIndexOf(TForm1& form);
int32_t& TransitionStepOf(TForm1& form);

// What a frame is drawn from, as it stands before the frame.
struct FrameState {
    int32_t picture = 0;
    bool transition = false;
    int32_t transitionStep = 0;
    std::array<int32_t, kLeafKinds> leafCount{};
    std::array<std::array<Leaf, kLeafPoolSize>, kLeafKinds> leaves{};
};
FrameState StateBeforeFrame(TForm1& form);

// A picture in the display's format, rows top to bottom.
struct Image565 {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb565> pixels;
    Rgb565 At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class ReferenceFrames {
public:
    // Frames of width x height, from the pictures and strips of `form`'s components.
    ReferenceFrames(const TForm1& form, int32_t width, int32_t height);

    // Picture k (0 is Image1) stretched to the screen.
    const std::vector<Rgb565>& Picture(int32_t k);
    std::vector<Rgb565> Frame(const FrameState& state);

private:
    void DrawKeyed(std::vector<Rgb565>& frame, const Image565& strip, int32_t cellLeft, int32_t cellSize,
                   int32_t x, int32_t y) const;

    const TForm1& form_;
    int32_t width_;
    int32_t height_;
    Image565 tiles_;
    std::array<Image565, kLeafKinds> leafStrips_;
    std::array<std::optional<std::vector<Rgb565>>, kPictureCount> pictures_;
};

// "" when the frames agree; else how many pixels differ and where the first one is.
std::string FrameDifference(std::span<const Rgb565> got, std::span<const Rgb565> want, int32_t width);

}  // namespace orrin::test
