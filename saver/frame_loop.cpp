// One frame of the saver: the picture, the transition tiles, the three leaf
// layers, one flip, then the wait for the rest of the frame period.
#include <bit>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/exception.h"
#include "platform/forms/application.h"
#include "saver/Main.h"
#include "saver/messages.h"
#include "saver/slideshow.h"

namespace orrin {

static_assert(std::bit_cast<uint64_t>(kFramePeriod) == 0x4050AAAAB8A5CE5Bull);

void TForm1::ApplicationIdle(bool& done) {
    if (!directDraw && !HasDisplayTarget()) {
        done = true;  // every monitor off: nothing to draw until one comes on
        return;
    }
    const RECT screen{0, 0, displayWidth, displayHeight};
    const double frameStartTime = timeGetTime();
    if (frameRate_) frameRate_->Begin(directDraw.Get(), static_cast<uint32_t>(frameStartTime));

    // The last frame is not on the screen yet (a compositor that shows
    // nothing of the window asks for no frames): nothing is drawn until the
    // display's word of it arrives, which wakes the loop as any event does.
    if (primarySurface && primarySurface->GetFlipStatus(DDGFS_CANFLIP) == DDERR_WASSTILLDRAWING) {
        done = true;
        return;
    }

    // Background, guarded: without a display to draw from, the saver ends.
    try {
        const SurfaceImage* picture =
            pictureIndex >= 0 && pictureIndex < kPictureCount ? pictureSurface[pictureIndex].get() : nullptr;
        if (!backBuffer || !picture || !picture->surface) throw Exception("the display is gone");
        backBuffer->BltFast(0, 0, picture->surface.Get(), &screen, DDBLTFAST_WAIT);
    } catch (const std::exception&) {
        ShowMessage(kBackgroundFailed);
        Timer2.SetEnabled(false);
        Timer3.SetEnabled(false);
        Close();
        done = true;
        return;
    }

    // Transition: the tiles darken and lighten again, the picture advancing halfway.
    if (!transitionRequested) {
        transitionStep = 0;
    } else {
        Timer3.SetEnabled(false);
        const int32_t cell = TileCell(transitionStep);
        const RECT cellRect{kTileSize * cell, 0, kTileSize * cell + kTileSize, kTileSize};
        IDirectDrawSurface* tiles = tileStrip ? tileStrip->surface.Get() : nullptr;
        for (int32_t c = 0; c < tileColumns; ++c)
            for (int32_t r = 0; r < tileRows; ++r)
                backBuffer->BltFast(static_cast<DWORD>(kTileSize * c), static_cast<DWORD>(kTileSize * r), tiles, &cellRect,
                                    DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        ++transitionStep;
        if (transitionStep == kSwitchStep) pictureIndex = pictureIndex >= kPictureCount - 1 ? 0 : pictureIndex + 1;
        if (transitionStep >= kTransitionFrames) {
            transitionStep = 0;
            transitionRequested = false;
            Timer3.SetEnabled(true);
        }
    }

    AdvanceLeafLayer(Small);
    AdvanceLeafLayer(Medium);
    AdvanceLeafLayer(Large);
    if (frameRate_) frameRate_->Draw(backBuffer.Get(), displayWidth, displayHeight);

    // Present: only a flip still pending is tried again; a lost chain is restored and the frame stays unshown.
    for (;;) {
        const HRESULT hr = primarySurface->Flip(nullptr, 0);
        if (hr == DDERR_WASSTILLDRAWING) continue;
        if (hr == DDERR_SURFACELOST) primarySurface->Restore();
        break;
    }
    // The other pictures from the second frame on: until then the first frame
    // is still on its way to the screen, and the display server needs the
    // processors to put it there.
    if (firstFrameOut_) StartMakingPictures();
    firstFrameOut_ = true;

    WaitForFramePeriod(frameStartTime);
    done = false;
}

// Pacing: wait in the event loop, dispatching what arrives, until the frame
// period has passed since the frame began. The unsigned difference of the
// millisecond clock survives its wrap.
void TForm1::WaitForFramePeriod(double frameStartTime) {
    for (;;) {
        const double elapsed = static_cast<uint32_t>(timeGetTime() - static_cast<uint32_t>(frameStartTime));
        if (elapsed >= kFramePeriod) break;
        if (Application().Terminated()) break;  // the saver has ended: nothing more to wait for
        Application().WaitForMessages(static_cast<int>(std::ceil(kFramePeriod - elapsed)));
    }
}

void TForm1::SpawnLeaf(Leaf& leaf, LeafKind kind) { ::orrin::SpawnLeaf(leaf, kind, ClientWidth(), Settings.Speed2); }

void TForm1::AdvanceLeafLayer(LeafKind kind) {
    IDirectDrawSurface* strip = leafStrip[kind] ? leafStrip[kind]->surface.Get() : nullptr;
    ::orrin::AdvanceLeafLayer(kind, leafPoolView_[kind].data(), leafCount[kind], ClientWidth(), ClientHeight(),
                              Settings.Speed2, backBuffer.Get(), strip);
}

}  // namespace orrin
