/*
 * Scales the decoded photograph into the layout's rectangle in two integer passes, undoing its
 * orientation on the way. MakeAxisWeights prepares the taps of both axes first; PassAlongRow then
 * filters stored rows into a small ring, and ResamplePhoto blends rows of the ring into output
 * lines. Mirroring is done by reversing positions, quarter turns by ColumnsToRows. The sink
 * receives values in sixteenths of a level.
 */
#include "platform/photos/resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace orrin {
namespace {

// One is 16384, which still fits int16_t, so a single tap can carry the whole weight.
constexpr int kWeightBits = 14;  // weights in 1/16384
// Level 255 becomes 16320, leaving int16_t room for the overshoot and negative values Lanczos
// produces.
constexpr int kPassOneBits = 6;  // intermediate values in 1/64 of a level

// The taps of every output position along one axis, positions in the order of
// the stored pixels.
struct AxisWeights {
    // Position p blends count[p] stored pixels from first[p] on, with weights starting at
    // weights[offset[p]].
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> offset;
    std::vector<int16_t> weights;
    // The most taps of any position; for the line axis it sets the height of the ring.
    int32_t maxCount = 0;
};

double Lanczos3(double x) {
    x = std::abs(x);
    // The formula below would divide zero by zero here.
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Positions cover [start, start + length) of an axis `size` stored pixels
// long in `outCount` equal steps; `reversed` when that stretch runs against
// the stored axis.
AxisWeights MakeAxisWeights(double start, double length, int32_t size, int32_t outCount, bool reversed) {
    // Mirrors the stretch into stored coordinates: the first 1000 of 4000 pixels become 3000 to
    // 4000.
    if (reversed) start = size - start - length;
    const double step = length / outCount;
    AxisWeights axis;
    axis.first.reserve(static_cast<size_t>(outCount));
    axis.count.reserve(static_cast<size_t>(outCount));
    axis.offset.reserve(static_cast<size_t>(outCount));
    std::vector<double> taps;
    for (int32_t p = 0; p < outCount; ++p) {
        // Rounding may carry a crop slightly past the edge; b is held at a or above, so a span is
        // never negative.
        const double a = std::clamp(start + p * step, 0.0, double(size));
        const double b = std::clamp(start + (p + 1) * step, a, double(size));
        int32_t first = 0;
        taps.clear();
        // Shrinking averages by area. With a step of 2.5, position 1 spans 2.5 to 5 and takes 0.5,
        // 1 and 1 of pixels 2, 3 and 4.
        if (step >= 1.0) {
            // The share of each stored pixel inside the output pixel's span.
            first = std::min(static_cast<int32_t>(std::floor(a)), size - 1);
            const int32_t last = std::clamp(static_cast<int32_t>(std::ceil(b)) - 1, first, size - 1);
            for (int32_t j = first; j <= last; ++j) taps.push_back(std::max(0.0, std::min(b, j + 1.0) - std::max(a, double(j))));
        } else {
            // Pixel j has its centre at j + 0.5, hence the half taken off. Doubling in size puts
            // position 0 at -0.25, so its six taps run from -3 to 2.
            const double centre = (a + b) / 2 - 0.5;
            const int32_t from = static_cast<int32_t>(std::floor(centre)) - 2;
            first = std::clamp(from, 0, size - 1);
            const int32_t last = std::clamp(from + 5, 0, size - 1);
            taps.assign(static_cast<size_t>(last - first + 1), 0.0);
            // Taps beyond an edge repeat the edge pixel.
            for (int32_t j = from; j <= from + 5; ++j)
                taps[static_cast<size_t>(std::clamp(j, first, last) - first)] += Lanczos3(j - centre);
        }
        while (taps.size() > 1 && taps.back() == 0.0) taps.pop_back();
        // Dropping a leading tap must also move first, or the weights would slip onto the wrong
        // pixels.
        while (taps.size() > 1 && taps.front() == 0.0) {
            taps.erase(taps.begin());
            ++first;
        }
        double sum = 0;
        for (double t : taps) sum += t;
        // An empty span falls back to one pixel at full weight instead of dividing by zero.
        if (sum == 0.0) taps.assign(1, sum = 1.0);
        // Rounded to whole 1/16384ths that add up to exactly one, the rest
        // given to the largest tap.
        axis.first.push_back(first);
        axis.count.push_back(static_cast<int32_t>(taps.size()));
        axis.offset.push_back(static_cast<int32_t>(axis.weights.size()));
        int32_t total = 0;
        const size_t base = axis.weights.size();
        size_t largest = base;
        for (double t : taps) {
            axis.weights.push_back(static_cast<int16_t>(std::lround(t / sum * (1 << kWeightBits))));
            total += axis.weights.back();
            if (std::abs(axis.weights.back()) > std::abs(axis.weights[largest])) largest = axis.weights.size() - 1;
        }
        // The shares 0.5, 1 and 1 round to 3277, 6554 and 6554, one too many, so the first 6554
        // becomes 6553. Without this, flat areas would change brightness.
        axis.weights[largest] = static_cast<int16_t>(axis.weights[largest] + ((1 << kWeightBits) - total));
        axis.maxCount = std::max(axis.maxCount, static_cast<int32_t>(taps.size()));
    }
    return axis;
}

// One stored row to `out` (3 values a position, in the order of the upright
// axis), in 1/64 of a level.
template <int BytesPerPixel>
void PassAlongRow(const uint8_t* row, const AxisWeights& axis, bool reversed, int16_t* out) {
    const auto n = static_cast<int32_t>(axis.first.size());
    for (int32_t p = 0; p < n; ++p) {
        const uint8_t* s = row + static_cast<ptrdiff_t>(axis.first[static_cast<size_t>(p)]) * BytesPerPixel;
        const int16_t* w = axis.weights.data() + axis.offset[static_cast<size_t>(p)];
        const int32_t taps = axis.count[static_cast<size_t>(p)];
        // Half of the final shift's unit, so that the shift rounds to nearest.
        constexpr int32_t kHalf = 1 << (kWeightBits - kPassOneBits - 1);
        int32_t r = kHalf, g = kHalf, b = kHalf;
        for (int32_t t = 0; t < taps; ++t, s += BytesPerPixel) {
            r += w[t] * s[0];
            g += w[t] * s[1];
            b += w[t] * s[2];
        }
        // Taps were made in stored order; writing from the far end gives the upright order.
        int16_t* o = out + 3 * static_cast<ptrdiff_t>(reversed ? n - 1 - p : p);
        o[0] = static_cast<int16_t>(r >> (kWeightBits - kPassOneBits));
        o[1] = static_cast<int16_t>(g >> (kWeightBits - kPassOneBits));
        o[2] = static_cast<int16_t>(b >> (kWeightBits - kPassOneBits));
    }
}

// Collects output columns (a photograph turned a quarter) and gives them to
// the sink as row pieces 16 pixels wide, so that the target is written along
// its rows. Columns come one by one in rising or falling order.
class ColumnsToRows {
public:
    ColumnsToRows(RowSink& sink, int32_t x, int32_t y, int32_t width, int32_t height)
        : sink_(sink), x_(x), y_(y), width_(width), height_(height) {
        block_.resize(static_cast<size_t>(kColumns) * static_cast<size_t>(height) * 3);
        row_.resize(kColumns * 3);
    }
    // A group is written out when a column of another group arrives, which works in either
    // direction. At a width of 20, falling order sends columns 19 to 16, then 15 to 0.
    void Column(int32_t column, const uint16_t* values) {
        if (filled_ > 0 && column / kColumns != blockIndex_) Flush();
        blockIndex_ = column / kColumns;
        std::copy_n(values, static_cast<size_t>(height_) * 3,
                    &block_[static_cast<size_t>(column % kColumns) * static_cast<size_t>(height_) * 3]);
        ++filled_;
    }
    void Flush() {
        if (filled_ == 0) return;
        // The last group may be narrower than 16.
        const int32_t base = blockIndex_ * kColumns, count = std::min(kColumns, width_ - base);
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t c = 0; c < count; ++c) {
                // The block holds whole columns one after another, so a row is gathered by
                // striding height_ pixels.
                const size_t at = (static_cast<size_t>(c) * static_cast<size_t>(height_) + static_cast<size_t>(y)) * 3;
                std::copy_n(&block_[at], 3, &row_[static_cast<size_t>(c) * 3]);
            }
            sink_.Put(x_ + base, y_ + y, row_.data(), count);
        }
        filled_ = 0;
    }

private:
    static constexpr int32_t kColumns = 16;
    RowSink& sink_;
    int32_t x_, y_, width_, height_;
    int32_t blockIndex_ = 0, filled_ = 0;
    std::vector<uint16_t> block_;
    std::vector<uint16_t> row_;
};

}  // namespace

void ResamplePhoto(const DecodedPhoto& photo, const PhotoLayout& layout, RowSink& sink) {
    if (layout.width <= 0 || layout.height <= 0) return;
    const AxisMapping mapping = MappingOf(photo.orientation);
    // Along the stored rows: the upright axis that stored x becomes, and the
    // target extent on it; across them, the other.
    const bool swapped = mapping.swapsAxes;
    // With a quarter turn a stored row runs down the screen, so its output is as long as the
    // layout is high.
    const int32_t along = swapped ? layout.height : layout.width;
    const int32_t lines = swapped ? layout.width : layout.height;
    const AxisWeights rowAxis =
        swapped ? MakeAxisWeights(layout.sourceY, layout.sourceHeight, photo.width, along, mapping.reversesStoredX)
                : MakeAxisWeights(layout.sourceX, layout.sourceWidth, photo.width, along, mapping.reversesStoredX);
    const AxisWeights lineAxis =
        swapped ? MakeAxisWeights(layout.sourceX, layout.sourceWidth, photo.height, lines, mapping.reversesStoredY)
                : MakeAxisWeights(layout.sourceY, layout.sourceHeight, photo.height, lines, mapping.reversesStoredY);

    const size_t rowValues = static_cast<size_t>(along) * 3;
    // The ring holds just enough rows for the line with the most taps. With four, row 9 replaces
    // row 5, which no line reaching row 9 uses.
    const auto ringRows = static_cast<size_t>(lineAxis.maxCount);
    std::vector<int16_t> ring(ringRows * rowValues);
    std::vector<int32_t> sums(rowValues);
    std::vector<uint16_t> line(rowValues);
    int32_t nextRow = lineAxis.first.empty() ? 0 : lineAxis.first[0];
    auto storedRow = [&](int32_t y) { return ring.data() + static_cast<size_t>(y) % ringRows * rowValues; };
    std::optional<ColumnsToRows> columns;
    if (swapped) columns.emplace(sink, layout.x, layout.y, layout.width, layout.height);

    for (int32_t p = 0; p < lines; ++p) {
        const int32_t first = lineAxis.first[static_cast<size_t>(p)];
        const int32_t taps = lineAxis.count[static_cast<size_t>(p)];
        // Rows still in the ring from the line before are not filtered again.
        nextRow = std::max(nextRow, first);
        for (; nextRow < first + taps; ++nextRow) {
            if (photo.bytesPerPixel == 4) PassAlongRow<4>(photo.Row(nextRow), rowAxis, mapping.reversesStoredX, storedRow(nextRow));
            else PassAlongRow<3>(photo.Row(nextRow), rowAxis, mapping.reversesStoredX, storedRow(nextRow));
        }
        // Rounding half for the shift by 16 that leaves sixteenths: a flat 200 is 12800 after the
        // first pass and 3200 here.
        std::fill(sums.begin(), sums.end(), 1 << (kWeightBits + kPassOneBits - 4 - 1));
        const int16_t* w = lineAxis.weights.data() + lineAxis.offset[static_cast<size_t>(p)];
        for (int32_t t = 0; t < taps; ++t) {
            const int16_t* in = storedRow(first + t);
            const int32_t weight = w[t];
            for (size_t i = 0; i < rowValues; ++i) sums[i] += weight * in[i];
        }
        for (size_t i = 0; i < rowValues; ++i)
            line[i] = static_cast<uint16_t>(std::clamp(sums[i] >> (kWeightBits + kPassOneBits - 4), 0, kSixteenthsMax));
        // Lines are made in stored order, so a reversed axis fills the target from its far end.
        const int32_t index = mapping.reversesStoredY ? lines - 1 - p : p;
        if (swapped) columns->Column(index, line.data());
        else sink.Put(layout.x, layout.y + index, line.data(), along);
    }
    // The last group has no following column to push it out.
    if (columns) columns->Flush();
}

}  // namespace orrin
