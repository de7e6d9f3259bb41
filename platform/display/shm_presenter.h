#pragma once
// ShmPresenter: shows presented frames 1:1 in a QWidget's own X window by
// MIT-SHM over Qt's xcb connection, bypassing Qt's repaint path.
//
//   auto presenter = ShmPresenter::Create(widget);   // null without X or MIT-SHM
//
// The frame is converted, only inside the changed rectangles, into one
// shared-memory image that persists between frames; the changed rectangles,
// merged into a few, are sent with xcb_shm_put_image and flushed; the image
// is converted into again only once the server has answered a request sent
// after those puts, so it is never rewritten while the server reads it. Qt
// keeps the window and its input but never paints it (UnpaintedWindow): an
// expose sends the whole persistent image again, and the first thing on the
// screen is the first frame.
// Where the shared image cannot be made (the server refuses the segment, a
// visual other than 16 or 24/32-bit true colour) the presenter hands its
// frames to a QtPresenter for the rest of its life.

#include <QPointer>
#include <QWidget>
#include <future>
#include <memory>
#include <vector>

#include "platform/x11/xcb_handles.h"
#include "platform/display/presenter.h"
#include "platform/display/shm_segment.h"
#include "platform/display/unpainted_window.h"

namespace orrin {

class QtPresenter;

class ShmPresenter final : public Presenter {
public:
    static std::unique_ptr<ShmPresenter> Create(QWidget* widget);
    ~ShmPresenter() override;
    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    void Present(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes) override;
    void PresentChanged(const uint16_t* pixels, int32_t width, int32_t height, int32_t pitchBytes,
                        std::span<const TRect> changed) override;
    // Makes the shared image of that size now, its pages put in place by a
    // worker while the first frame is still being made.
    void Expect(int32_t width, int32_t height) override;

    bool HasFrame() const { return hasFrame_; }

private:
    ShmPresenter(QWidget* widget, xcb_connection_t* connection);
    bool Prepare(int32_t width, int32_t height);  // the image at this size, the GC, the pixel layout
    void Release();
    void Send(std::span<const TRect> rects);
    void SendWhole();
    // Waits until the server has carried out the puts sent so far.
    void AwaitServer();

    QPointer<QWidget> widget_;
    std::unique_ptr<UnpaintedWindow> unpainted_;  // until Qt paints instead (the fallback)
    xcb_connection_t* connection_;
    uint32_t window_ = 0;
    XcbGc gc_;
    ShmSegment segment_;  // the image, while it is prepared
    uint8_t depth_ = 0;
    int bytesPerPixel_ = 0;  // 4: 0x00RRGGBB words; 2: RGB565 as the frame has it
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool hasFrame_ = false;
    std::future<void> populated_;  // the image's pages being put in place (Expect)
    unsigned int fence_ = 0;  // sequence number of the request sent after the last puts
    bool fencePending_ = false;
    std::vector<TRect> merged_;
    std::unique_ptr<QtPresenter> fallback_;
};

}  // namespace orrin
