#pragma once
// Internal: the frame being drawn into the back buffer, as a list of blits.
//
// BltFast from an off-screen surface into the back buffer is recorded, not
// drawn. Finishing the frame (Flip) draws it, but only where its list
// differs from the list that made the buffer's content (blit_list.h says
// why that is enough). While the frame is recorded, anything that a recorded
// blit reads or that the buffer shows must not change unseen: the recording
// is drawn first (DrawNow), and from then until the next frame every blit
// draws at once and the frame counts as changed everywhere.
//
// The invariant kept here: while Content().known, drawing Content().blits
// over anything gives exactly the buffer's pixels. Every change to the
// buffer other than finishing a recorded frame makes it unknown.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/display/blit_list.h"
#include "platform/display/damage_region.h"
#include "platform/display/pixel_buffer.h"

namespace orrin::display_detail {

// The blits that made a buffer's content, when they are known.
struct BlitContent {
    BlitList blits;
    bool known = false;
};

class FrameRecording {
public:
    // Ready for a buffer of `size`: nothing recorded, the content unknown,
    // room for a frame's blits made now. May throw std::bad_alloc.
    void Reset(TSize size);

    // Records `op` into the frame. False when blits draw at once (the frame
    // is no longer recorded) or the frame holds as many blits as there is
    // room for: the list never grows during frames.
    [[nodiscard]] bool Record(const BlitOp& op);
    // Something a recorded blit reads is about to change: the recorded
    // blits are drawn into `buffer`, and the rest of the frame draws at once.
    void DrawNow(const PixelBuffer& buffer);
    // The buffer is about to change other than through a recorded blit.
    void BeforeDirectChange(const PixelBuffer& buffer);
    // The end of a frame: `buffer` is brought up to it, and the next frame is recorded.
    void Finish(const PixelBuffer& buffer);

    BlitContent& Content() { return content_; }

private:
    void DrawRecorded(const PixelBuffer& buffer);
    void DrawInBands(const PixelBuffer& buffer, std::span<const TRect> rects);

    BlitList recorded_;
    BlitContent content_;
    bool drawingAtOnce_ = false;
    DamageRegion redraw_;  // where the buffer differs from the recorded frame
    // Drawing in bands of rows: where each band's blits start in bandOps_.
    std::vector<uint32_t> bandStart_, bandCursor_, bandOps_;
};

// Room reserved for a frame's blits on a buffer of `size`.
size_t BlitRoom(TSize size);

}  // namespace orrin::display_detail
