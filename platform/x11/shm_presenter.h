#pragma once
// ShmPresenter: shows presented frames 1:1 in a QWidget's own X window by
// MIT-SHM over Qt's xcb connection, bypassing Qt's repaint path.
//
//   std::unique_ptr<Presenter> p = ShmPresenter::Create(widget);   // null without X or MIT-SHM
//
// The frame is converted, only inside the changed rectangles, into one
// shared-memory image that persists between frames; the changed rectangles,
// merged into a few, are sent with xcb_shm_put_image and flushed; the image
// is converted into again only once the server has answered a request sent
// after those puts, so it is never rewritten while the server reads it.
// The whole window goes otherwise: in strips of rows with xcb_put_image,
// through a small buffer, so that the first frame is on the screen before
// the fresh image's pages are in place on either side (the image is filled
// right after). Qt keeps the window and its input but never paints it
// (UnpaintedWindow): an expose sends the whole persistent image again, and
// the first thing on the screen is the first frame.
// Where the shared image cannot be made (the server refuses the segment, a
// visual other than 16 or 24/32-bit true colour) it fails, and Create's
// QtFallback has Qt paint instead.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/direct_presenter.h"
#include "platform/display/unpainted_window.h"
#include "platform/x11/shm_segment.h"
#include "platform/x11/xcb_handles.h"

namespace orrin {

class ShmPresenter final : public DirectPresenter {
public:
    // The presenter in a QtFallback.
    static std::unique_ptr<Presenter> Create(QWidget* widget);
    // The presenter alone, which shows nothing once it has failed.
    static std::unique_ptr<ShmPresenter> CreateDirect(QWidget* widget);
    ~ShmPresenter() override;

    bool HasFrame() const { return hasFrame_; }

private:
    ShmPresenter(QWidget* widget, xcb_connection_t* connection);
    bool PreparedFor(int32_t width, int32_t height) const override;
    bool Prepare(int32_t width, int32_t height) override;  // the image at this size, the GC, the pixel layout
    std::span<std::byte> FirstImage() override;
    void Show(const Frame& frame, std::span<const TRect> changed) override;
    void Release();
    void Send(std::span<const TRect> rects);
    void SendWhole();
    // Puts the whole window over the connection, strip by strip, each row
    // of the strip buffer filled by `fillRow(y, row)`.
    void PutInStrips(const std::function<void(int32_t, std::byte*)>& fillRow);
    // Waits until the server has carried out the puts sent so far.
    void AwaitServer();

    std::unique_ptr<UnpaintedWindow> unpainted_;
    xcb_connection_t* connection_;
    uint32_t window_ = 0;
    XcbGc gc_;
    ShmSegment segment_;  // the image, while it is prepared
    uint8_t depth_ = 0;
    int bytesPerPixel_ = 0;  // 4: 0x00RRGGBB words; 2: RGB565 as the frame has it
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool hasFrame_ = false;
    unsigned int fence_ = 0;  // sequence number of the request sent after the last puts
    bool fencePending_ = false;
    std::vector<TRect> merged_;
    std::vector<std::byte> strip_;  // rows on their way to the server by PutInStrips
    int32_t stripRows_ = 0;
    ptrdiff_t stripPitch_ = 0;  // bytes, padded as the server wants rows of the depth
};

}  // namespace orrin
