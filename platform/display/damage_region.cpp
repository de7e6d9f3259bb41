#include "platform/display/damage_region.h"

#include <algorithm>
#include <bit>

namespace orrin::display_detail {
namespace {

// Above this share of changed cells the whole surface is one rectangle.
constexpr int64_t kWholeNumerator = 1;
constexpr int64_t kWholeDenominator = 2;

}  // namespace

void DamageRegion::Reset(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = (width_ + kCell - 1) / kCell;
    rows_ = (height_ + kCell - 1) / kCell;
    words_ = (columns_ + 63) / 64;
    cells_.assign(static_cast<size_t>(words_) * static_cast<size_t>(rows_), 0);
    rects_.reserve(1024);
    firstRow_ = lastRow_ = 0;
    any_ = whole_ = false;
}

void DamageRegion::Clear() {
    if (any_)
        std::fill(cells_.begin() + static_cast<ptrdiff_t>(firstRow_) * words_,
                  cells_.begin() + static_cast<ptrdiff_t>(lastRow_) * words_, 0);
    firstRow_ = lastRow_ = 0;
    any_ = whole_ = false;
}

void DamageRegion::Add(const TRect& rect) {
    if (whole_) return;
    const TRect r = rect.Intersect(TRect{0, 0, width_, height_});
    if (r.IsEmpty()) return;
    const int32_t c0 = r.left / kCell;
    const int32_t c1 = (r.right - 1) / kCell;  // inclusive
    const int32_t r0 = r.top / kCell;
    const int32_t r1 = (r.bottom - 1) / kCell + 1;
    if (!any_) {
        firstRow_ = r0;
        lastRow_ = r1;
        any_ = true;
    } else {
        firstRow_ = std::min(firstRow_, r0);
        lastRow_ = std::max(lastRow_, r1);
    }
    const int32_t w0 = c0 / 64;
    const int32_t w1 = c1 / 64;
    for (int32_t row = r0; row < r1; ++row) {
        uint64_t* words = cells_.data() + static_cast<ptrdiff_t>(row) * words_;
        for (int32_t w = w0; w <= w1; ++w) {
            const int32_t from = w == w0 ? c0 % 64 : 0;
            const int32_t to = w == w1 ? c1 % 64 : 63;  // inclusive
            const uint64_t high = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
            words[w] |= high & ~((uint64_t{1} << from) - 1);
        }
    }
}

std::span<const TRect> DamageRegion::Rects() {
    rects_.clear();
    const TRect surface{0, 0, width_, height_};
    if (whole_) {
        if (!surface.IsEmpty()) rects_.push_back(surface);
        return rects_;
    }
    if (!any_) return rects_;
    int64_t marked = 0;
    for (ptrdiff_t i = static_cast<ptrdiff_t>(firstRow_) * words_; i < static_cast<ptrdiff_t>(lastRow_) * words_; ++i)
        marked += std::popcount(cells_[static_cast<size_t>(i)]);
    if (marked * kWholeDenominator > static_cast<int64_t>(columns_) * rows_ * kWholeNumerator) {
        rects_.push_back(surface);
        return rects_;
    }
    // Runs of marked cells row by row; a run with the same span as one that
    // ended on the row above extends that rectangle downwards. Rectangles
    // still open are those whose bottom is this row's top.
    size_t openFrom = 0;  // rects_[openFrom..] may still grow
    for (int32_t row = firstRow_; row < lastRow_; ++row) {
        const uint64_t* words = cells_.data() + static_cast<ptrdiff_t>(row) * words_;
        const int32_t top = row * kCell;
        const int32_t bottom = std::min(top + kCell, height_);
        const size_t openEnd = rects_.size();
        size_t scan = openFrom;
        int32_t c = 0;
        while (c < columns_) {
            // Next marked cell at or after c.
            int32_t w = c / 64;
            uint64_t bits = words[w] & (~uint64_t{0} << (c % 64));
            while (bits == 0 && ++w < words_) bits = words[w];
            if (bits == 0) break;
            const int32_t start = w * 64 + std::countr_zero(bits);
            if (start >= columns_) break;
            // End of the run: the next clear cell.
            int32_t e = start;
            w = e / 64;
            uint64_t clear = ~words[w] & (~uint64_t{0} << (e % 64));
            while (clear == 0 && ++w < words_) clear = ~words[w];
            e = clear == 0 ? columns_ : std::min(w * 64 + std::countr_zero(clear), columns_);
            const int32_t left = start * kCell;
            const int32_t right = std::min(e * kCell, width_);
            while (scan < openEnd && rects_[scan].left < left) ++scan;
            if (scan < openEnd && rects_[scan].left == left && rects_[scan].right == right &&
                rects_[scan].bottom == top) {
                rects_[scan].bottom = bottom;
            } else {
                rects_.push_back(TRect{left, top, right, bottom});
            }
            c = e;
        }
        // Rectangles that did not reach this row are finished; keep the open
        // ones (those ending at this row's bottom) in order of their left edge.
        size_t keep = openFrom;
        for (size_t i = openFrom; i < rects_.size(); ++i) {
            if (rects_[i].bottom == bottom) continue;
            std::swap(rects_[keep], rects_[i]);
            ++keep;
        }
        openFrom = keep;
        std::sort(rects_.begin() + static_cast<ptrdiff_t>(openFrom), rects_.end(),
                  [](const TRect& a, const TRect& b) { return a.left < b.left; });
    }
    return rects_;
}

}  // namespace orrin::display_detail
