#pragma once
// Internal: the primary surface's flip chain. The front buffer holds the
// frame last handed to the presenter; the back buffer is where the next
// frame is drawn (recorded first, frame_recording.h). A chain made without a
// back buffer has a front buffer only and cannot flip.
//
// Invariants kept here:
// - frontContent_, while known, is a list of blits that gives exactly the
//   front buffer's pixels; the recording's content says the same of the
//   back buffer. A change of either buffer other than by Flip forgets it.
// - shown_, while known, is the list of the frame last handed to shownBy_,
//   so the pixels that presenter shows are those that list gives.
// Flip keeps both across the swap, in this order: it finishes the pending
// frame, so that the back buffer's content is its list; compares that list
// with the one shown, for the rectangles the presenter must be sent; swaps
// the buffers with their lists and flags (the old front, two frames old,
// becomes the buffer the next frame is drawn over); and presents.

#include "platform/display/damage_region.h"
#include "platform/display/frame_recording.h"
#include "platform/display/pixel_buffer.h"
#include "platform/display/presenter.h"

namespace orrin::display_detail {

class FlipChain {
public:
    FlipChain() = default;
    // Black buffers of `size`, the back one only `withBack`; nothing known
    // of their content. May throw std::bad_alloc.
    FlipChain(TSize size, bool withBack);

    bool HasBack() const { return hasBack_; }
    const PixelBuffer& Front() const { return front_; }
    const PixelBuffer& Back() const { return back_; }
    FrameRecording& Recording() { return recording_; }

    // The front buffer is about to change other than by Flip.
    void BeforeFrontChange() { frontContent_.known = false; }
    // Shows the back buffer through `presenter`; see above.
    void Flip(Presenter& presenter);
    // Buffers of `size` (new ones only when the size differs), their content
    // forgotten. On std::bad_alloc the buffers are as they were or already
    // replaced, and what is known of their content may not be forgotten yet:
    // the caller tries again.
    void Reallocate(TSize size);

private:
    void ForgetContent();

    bool hasBack_ = false;
    PixelBuffer front_;
    PixelBuffer back_;
    FrameRecording recording_;
    BlitContent frontContent_;
    BlitList shown_;
    bool shownKnown_ = false;
    const Presenter* shownBy_ = nullptr;
    DamageRegion changed_;  // what the presenter is sent
};

}  // namespace orrin::display_detail
