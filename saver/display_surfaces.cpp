// The saver window's display: taking it with every surface the frames draw
// from, and giving it all back.

#include "platform/core/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/monitors.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bmp_reader.h"
#include "platform/imaging/jpeg_image.h"
#include "saver/Main.h"
#include "saver/messages.h"
#include "saver/slideshow.h"

namespace orrin {
namespace {

constexpr DWORD kCooperativeFlags = DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX;  // 0x51

DDSURFACEDESC PrimaryDescription() {
    DDSURFACEDESC desc{};
    desc.dwSize = kOriginalSurfaceDescSize;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    return desc;
}

// The set-up's own results: true is a failure, as InitDisplay reports it.
constexpr bool kFailed = true;
constexpr bool kDone = false;

// Whatever the set-up has taken goes back unless the set-up ends whole:
// after a failure and after an error that escapes it alike.
class WholeOrNothing {
public:
    explicit WholeOrNothing(TForm1& form) : form_(form) {}
    WholeOrNothing(const WholeOrNothing&) = delete;
    WholeOrNothing& operator=(const WholeOrNothing&) = delete;
    ~WholeOrNothing() {
        if (!whole_) form_.ReleaseDisplay();
    }
    void Whole() { whole_ = true; }

private:
    TForm1& form_;
    bool whole_ = false;
};

}  // namespace

void DecodeFirstPictureAhead() {
    try {
        DecodeJpegAhead(SaverComponentBytes("Image1"));  // the component Image[0]
    } catch (const std::exception&) {
        // A missing picture is reported where the set-up asks for it.
    }
}

bool TForm1::InitDisplay() {
    WholeOrNothing display(*this);

    // 1. The window takes the screen's size in device pixels: the primary
    // monitor at its own position (in a host's window, that window's size).
    PlaceInDevicePixels(*this, DisplayTargetRect());
    const int32_t W = ClientWidth();
    const int32_t H = ClientHeight();
    displayWidth = W;
    displayHeight = H;
    displayBitDepth = 16;

    if (TakeDisplay() == kFailed) return kFailed;

    // 10. The strips, each with the key read back from its own filled surface.
    if (LoadStrip(Imagem, tileStrip) == kFailed) return kFailed;
    if (LoadStrip(kaede0, leafStrip[Large]) == kFailed) return kFailed;
    if (LoadStrip(kaede1, leafStrip[Medium]) == kFailed) return kFailed;
    if (LoadStrip(kaede2, leafStrip[Small]) == kFailed) return kFailed;

    // 11. The tile grid covers the screen, rounded up.
    tileColumns = TilesFor(W);
    tileRows = TilesFor(H);

    // 12, 13. The pictures, scaled to the screen and put on surfaces.
    ScalePictures(W, H);
    if (PutPicturesOnSurfaces() == kFailed) return kFailed;

    // 14. The leaf pools, interleaved so that each leaf receives its own draws.
    for (int32_t j = 0; j < kLeafPoolSize; ++j) {
        for (const LeafKind kind : {Large, Medium, Small}) {
            leafPool[kind][j] = std::make_unique<Leaf>();
            leafPoolView_[kind][j] = leafPool[kind][j].get();
            SpawnLeaf(*leafPool[kind][j], kind);
        }
    }
    display.Whole();
    return kDone;
}

// 2 to 9: the device, the exclusive mode, the flip chain and the clipper.
bool TForm1::TakeDisplay() {
    try {
        if (DirectDrawCreate(nullptr, directDraw.ReleaseAndGetAddressOf(), nullptr) != DD_OK) return kFailed;
    } catch (const std::exception&) {
        ShowMessage(kNoDirectX);
        Close();
        return kFailed;
    }
    if (directDraw->SetCooperativeLevel(Handle(), kCooperativeFlags) != DD_OK) return kFailed;
    if (directDraw->SetDisplayMode(static_cast<DWORD>(displayWidth), static_cast<DWORD>(displayHeight),
                                   static_cast<DWORD>(displayBitDepth)) != DD_OK)
        return kFailed;
    DDSURFACEDESC primary = PrimaryDescription();
    if (directDraw->CreateSurface(&primary, primarySurface.ReleaseAndGetAddressOf(), nullptr) != DD_OK) return kFailed;
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    if (primarySurface->GetAttachedSurface(&backCaps, backBuffer.ReleaseAndGetAddressOf()) != DD_OK) return kFailed;
    if (directDraw->CreateClipper(0, clipper.ReleaseAndGetAddressOf(), nullptr) != DD_OK) return kFailed;
    if (clipper->SetHWnd(0, Handle()) != DD_OK) return kFailed;
    if (primarySurface->SetClipper(clipper.Get()) != DD_OK) return kFailed;
    return kDone;
}

// A strip whose drawing context or lock is refused stays unkeyed (and, without
// a context, unfilled), and the set-up goes on; a refused surface or an error
// raised on the way fails it.
bool TForm1::LoadStrip(const TImage& component, std::unique_ptr<SurfaceImage>& record) {
    record = std::make_unique<SurfaceImage>();
    try {
        TBitmap bitmap;
        bitmap.Assign(ReadBmp(component.Picture()));
        record->width = bitmap.Width();
        record->height = bitmap.Height();
        DDSURFACEDESC desc = OffscreenDescription(record->width, record->height);
        if (directDraw->CreateSurface(&desc, record->surface.ReleaseAndGetAddressOf(), nullptr) != DD_OK) return kFailed;
        HDC dc = nullptr;
        if (record->surface->GetDC(&dc) != DD_OK) return kDone;
        {
            TCanvas canvas(dc);
            canvas.Draw(0, 0, bitmap);
        }
        record->surface->ReleaseDC(dc);
        DDSURFACEDESC locked{};
        locked.dwSize = kOriginalSurfaceDescSize;
        // A refused lock leaves no memory to read.
        if (record->surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK || !locked.lpSurface) return kDone;
        uint32_t word = 0;
        const auto* bytes = static_cast<const uint8_t*>(locked.lpSurface);
        // The first 32-bit word, least significant byte first; a one-pixel-wide
        // strip has only two bytes in its row, so read no further than it holds.
        const int wordBytes = record->width > 1 ? 4 : 2;
        for (int i = 0; i < wordBytes; ++i) word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        const DWORD key = word & ((1u << displayBitDepth) - 1u);
        record->surface->Unlock(nullptr);
        DDCOLORKEY colorKey{key, key};
        record->surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
        return kDone;
    } catch (const std::exception&) {
        return kFailed;
    }
}

void TForm1::ScalePictures(int32_t width, int32_t height) {
    for (auto& bitmap : pictureBitmap) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(TPixelFormat::pfDevice);
        bitmap->SetSize(width, height);
    }
    // The first picture now, the first frame shows it; the other nine once
    // that frame is on the screen (StartMakingPictures), so that nothing
    // competes with it.
    ScalePicture(0, Image[0].Picture(), width, height);
    otherPicturesWanted_ = true;
    firstFrameOut_ = false;
}

// The other nine pictures on the workers, each put on its surface as soon as it is made.
void TForm1::StartMakingPictures() {
    if (!otherPicturesWanted_) return;
    otherPicturesWanted_ = false;
    pictureScaling_.OnEnded = [this] { Application().Guarded([this] { PicturesMadeInBackground(false); }); };
    for (int k = 1; k < kPictureCount; ++k) {
        const int32_t width = pictureBitmap[k]->Width();
        const int32_t height = pictureBitmap[k]->Height();
        pictureScaling_.Start(
            [this, k, jpeg = Image[k].Picture(), width, height] { ScalePicture(k, jpeg, width, height); });
    }
}

// Decodes picture k and stretches it onto its bitmap; only memory is written here.
void TForm1::ScalePicture(int k, std::span<const uint8_t> jpeg, int32_t width, int32_t height) {
    TJPEGImage picture;
    picture.LoadFromMemory(jpeg);
    TBitmap scratch;
    scratch.Assign(picture.Decoded());
    pictureBitmap[static_cast<size_t>(k)]->Canvas().StretchDraw(TRect{0, 0, width, height}, scratch);
}

// Whether picture k is made; a picture whose making failed raises that failure here.
bool TForm1::PictureMade(int k) {
    if (k == 0) return true;
    const auto job = static_cast<size_t>(k - 1);
    if (job >= pictureScaling_.Count() || !pictureScaling_.Ended(job)) return false;
    pictureScaling_.Rethrow(job);
    return true;
}

// Puts every picture that is made and not yet on its surface, in order, and
// lets its bitmap go; the rest follow as they are made. A failure shows its
// own message while the display is still held; the caller gives it back.
bool TForm1::PutPicturesOnSurfaces() {
    // A message box below runs the event loop, where the end of another
    // picture's making can come in: that picture waits its turn.
    if (puttingPictures_) return kDone;
    puttingPictures_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{puttingPictures_};
    for (int i = 0; i < kPictureCount; ++i) {
        if (pictureSurface[i]) continue;
        if (!PictureMade(i)) return kDone;
        if (const char* failure = PutPictureOnSurface(i)) {
            ShowMessage(failure);
            return kFailed;
        }
        pictureBitmap[i].reset();  // on its surface: the bitmap has done its work
    }
    return kDone;
}

// The message of a failure, or null when picture i is on its surface.
const char* TForm1::PutPictureOnSurface(int i) {
    pictureSurface[i] = std::make_unique<SurfaceImage>();
    try {
        DDSURFACEDESC desc = OffscreenDescription(pictureBitmap[i]->Width(), pictureBitmap[i]->Height());
        if (directDraw->CreateSurface(&desc, pictureSurface[i]->surface.ReleaseAndGetAddressOf(), nullptr) != DD_OK)
            return kPictureSurfaceRefused;
        HDC dc = nullptr;
        if (pictureSurface[i]->surface->GetDC(&dc) != DD_OK) return kPictureContextRefused;
        {
            TCanvas canvas(dc);
            canvas.Draw(0, 0, *pictureBitmap[i]);
        }
        pictureSurface[i]->surface->ReleaseDC(dc);
        return nullptr;
    } catch (const std::exception&) {
        return kPictureSurfaceRaised;
    }
}

// The pictures made in the background go on their surfaces here, on this
// thread; before a switch (`wait`) every one of them, waiting for those still
// being made. A failure to put one ends the saver as a failed set-up does. A
// failure to make one is shown in the error box as when the set-up raises
// it, and the slideshow stays on the pictures it has.
void TForm1::PicturesMadeInBackground(bool wait) {
    if (!directDraw) return;  // given back meanwhile
    bool failed = kDone;
    try {
        if (wait) StartMakingPictures();
        if (wait)
            for (size_t job = 0; job < pictureScaling_.Count(); ++job) pictureScaling_.Wait(job);
        failed = PutPicturesOnSurfaces();
    } catch (...) {
        // No switch can reach the missing picture, and no later end reports it again.
        Timer3.SetEnabled(false);
        pictureScaling_.Cancel();
        throw;
    }
    if (failed) {
        ReleaseDisplay();
        SetUpFailed();
    }
}

bool TForm1::ReleaseDisplay() {
    if (!directDraw) return true;
    try {
        pictureScaling_.Cancel();  // no worker writes a picture once it goes
        otherPicturesWanted_ = false;
        for (const LeafKind kind : {Large, Medium, Small})
            if (leafStrip[kind]) leafStrip[kind]->surface.Reset();
        if (tileStrip) tileStrip->surface.Reset();
        if (frameRate_) frameRate_->Forget();
        if (primarySurface) {
            backBuffer.Reset();
            primarySurface.Reset();
        }
        // The device ends the clipper and the picture surfaces with itself.
        directDraw.Reset();
        clipper.Reset();
        for (auto& picture : pictureSurface) picture.reset();
        for (auto& bitmap : pictureBitmap) bitmap.reset();
        for (const LeafKind kind : {Large, Medium, Small}) {
            for (auto& leaf : leafPool[kind]) leaf.reset();
            leafPoolView_[kind].fill(nullptr);
        }
    } catch (...) {
        // Giving the display back never fails.
    }
    return true;
}

}  // namespace orrin
