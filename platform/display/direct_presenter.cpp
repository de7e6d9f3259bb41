#include "platform/display/direct_presenter.h"

#include "platform/display/frame_conversion.h"

namespace orrin {

DirectPresenter::~DirectPresenter() { AwaitPages(); }

void DirectPresenter::AwaitPages() {
    if (populated_.valid()) populated_.wait();
    populated_ = {};
}

void DirectPresenter::Expect(int32_t width, int32_t height) {
    if (failed_ || !widget_ || width <= 0 || height <= 0 || PreparedFor(width, height)) return;
    if (!Prepare(width, height)) return;  // the first frame finds out again and fails
    const std::span<std::byte> image = FirstImage();
    if (!image.empty()) populated_ = PopulateOnWorker(image.data(), image.size());
}

void DirectPresenter::Present(const Frame& frame, std::span<const TRect> changed) {
    if (failed_ || !widget_ || frame.IsEmpty()) return;
    if (!Prepare(frame.width, frame.height)) {
        failed_ = true;
        return;
    }
    AwaitPages();  // the image's pages are in place before the frame is written to them
    Show(frame, changed);
}

}  // namespace orrin
