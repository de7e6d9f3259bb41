/*
 * Swaps the front and back buffers together with the blit lists describing them, and sends the
 * presenter the rectangles that differ from what it last showed.
 */
#include "platform/display/flip_chain.h"

#include <utility>

namespace orrin::display_detail {

FlipChain::FlipChain(TSize size, bool withBack)
    : hasBack_(withBack),
      front_(PixelBuffer::Allocate(size)),
      back_(withBack ? PixelBuffer::Allocate(size) : PixelBuffer{}) {
    ForgetContent();
}

void FlipChain::ForgetContent() {
    const TSize size = front_.Size();
    const size_t room = BlitRoom(size);
    if (hasBack_) recording_.Reset(size);
    frontContent_.known = false;
    frontContent_.blits.reserve(room);
    shown_.reserve(room);
    shownKnown_ = false;
    changed_.Reset(size.width, size.height);
}

void FlipChain::Flip(Presenter& presenter) {
    recording_.Finish(back_);
    BlitContent& next = recording_.Content();
    changed_.Clear();
    if (next.known && shownKnown_ && shownBy_ == &presenter) {
        AddDifference(next.blits, shown_, changed_);
    } else {
        changed_.AddWhole();
    }
    std::swap(front_, back_);
    // `next` refers to the recording's own content, so this swap leaves the recording with the old
    // front's list, matching the pixels now in back_.
    std::swap(frontContent_, next);
    // Copied, because BeforeFrontChange may later invalidate frontContent_ while the presenter
    // still shows this frame.
    if (frontContent_.known) shown_ = frontContent_.blits;
    shownKnown_ = frontContent_.known;
    shownBy_ = &presenter;
    const Frame frame{front_.memory.get(), front_.width, front_.height, static_cast<int32_t>(front_.pitch)};
    presenter.Present(frame, changed_.Rects());
}

void FlipChain::Reallocate(TSize size) {
    if (size != front_.Size()) {
        // Both allocations come before either assignment, so a throw leaves the old pair intact.
        PixelBuffer front = PixelBuffer::Allocate(size);
        PixelBuffer back = hasBack_ ? PixelBuffer::Allocate(size) : PixelBuffer{};
        front_ = std::move(front);
        back_ = std::move(back);
    }
    ForgetContent();
}

}  // namespace orrin::display_detail
