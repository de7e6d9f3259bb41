#include "saver/frame_rate.h"

#include <cstdio>
#include <string_view>

#include "platform/graphics/canvas.h"
#include "platform/graphics/small_font.h"
#include "saver/surface_image.h"

namespace orrin {
namespace {

constexpr int32_t kScale = 2;
constexpr int32_t kMargin = 8;     // from the picture's left and bottom edges
constexpr int32_t kColumns = 10;   // "9999.9 fps": room for any rate a display reaches
constexpr uint32_t kEvery = 1000;  // ms between two figures
constexpr TSize kBox = SmallTextExtent(std::string_view("9999.9 fps", kColumns), kScale);

// `text` left-aligned in the line's columns, so that the box keeps its size.
void SetText(std::array<char, 16>& line, const char* text) {
    std::snprintf(line.data(), line.size(), "%-*s", kColumns, text);
}

}  // namespace

bool FrameRateLine::Prepare(IDirectDraw* device) {
    if (surface_) return true;
    DDSURFACEDESC desc = OffscreenDescription(kBox.width, kBox.height);
    if (device->CreateSurface(&desc, surface_.ReleaseAndGetAddressOf(), nullptr) != DD_OK) {
        surface_.Reset();
        return false;
    }
    painted_ = false;
    return true;
}

void FrameRateLine::Paint() {
    HDC dc = nullptr;
    if (surface_->GetDC(&dc) != DD_OK) return;  // tried again next frame
    {
        TCanvas canvas(dc);
        canvas.TextOut(0, 0, std::string_view(text_.data(), kColumns), kScale);
    }
    surface_->ReleaseDC(dc);
    painted_ = true;
}

void FrameRateLine::Begin(IDirectDraw* device, uint32_t now) {
    if (text_[0] == '\0') SetText(text_, "-- fps");  // until the first second has passed
    if (!counting_) {
        counting_ = true;
        since_ = now;
        frames_ = 0;
    } else {
        ++frames_;
        // The unsigned difference survives the clock's wrap.
        if (const uint32_t elapsed = now - since_; elapsed >= kEvery) {
            char figure[16];
            std::snprintf(figure, sizeof figure, "%.1f fps", frames_ * 1000.0 / elapsed);
            SetText(text_, figure);
            painted_ = false;
            since_ = now;
            frames_ = 0;
        }
    }
    if (device && Prepare(device) && !painted_) Paint();
}

void FrameRateLine::Draw(IDirectDrawSurface* backBuffer, int32_t width, int32_t height) {
    if (!surface_ || !painted_ || !backBuffer || width < kBox.width + kMargin || height < kBox.height + kMargin) return;
    const RECT whole{0, 0, kBox.width, kBox.height};
    backBuffer->BltFast(static_cast<DWORD>(kMargin), static_cast<DWORD>(height - kMargin - kBox.height), surface_.Get(),
                        &whole, DDBLTFAST_WAIT);
}

void FrameRateLine::Forget() {
    surface_.Reset();
    painted_ = false;
}

}  // namespace orrin
