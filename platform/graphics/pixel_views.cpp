#include "platform/graphics/pixel_views.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/graphics/pixel_ops.h"
#include "platform/graphics/visible_span.h"
#include "platform/threads/worker_pool.h"

namespace orrin {
namespace {

void ConvertSpan(const ConstPixelView& src, int32_t sy, int32_t sx, const PixelView& dst, int32_t dy, int32_t dx,
                 int32_t count) {
    if (src.layout == PixelLayout::Rgb565 && dst.layout == PixelLayout::Rgb565) {
        CopyRow565(src.Row<Rgb565>(sy) + sx, dst.Row<Rgb565>(dy) + dx, count);
    } else if (src.layout == PixelLayout::Rgb888 && dst.layout == PixelLayout::Rgb888) {
        std::memmove(dst.Row<Rgb888>(dy) + dx, src.Row<Rgb888>(sy) + sx, static_cast<size_t>(count) * 3);
    } else if (src.layout == PixelLayout::Rgb888) {
        ConvertRow(src.Row<Rgb888>(sy) + sx, dst.Row<Rgb565>(dy) + dx, count);
    } else {
        ConvertRow(src.Row<Rgb565>(sy) + sx, dst.Row<Rgb888>(dy) + dx, count);
    }
}

template <class S, class D>
D ConvertPixel(S p) {
    if constexpr (std::is_same_v<S, D>) {
        return p;
    } else if constexpr (std::is_same_v<D, Rgb565>) {
        return ToRgb565(p);
    } else {
        return FromRgb565(p);
    }
}

template <class S, class D>
void GatherRow(const S* src, D* dst, const int32_t* columns, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = ConvertPixel<S, D>(src[columns[i]]);
}

// Gathers source row sy from column sx on: `columns` count from there.
void GatherRow(const ConstPixelView& src, int32_t sy, int32_t sx, const PixelView& dst, int32_t dy, int32_t dx,
               const std::vector<int32_t>& columns) {
    const auto n = static_cast<int32_t>(columns.size());
    if (src.layout == PixelLayout::Rgb565) {
        if (dst.layout == PixelLayout::Rgb565)
            GatherRow(src.Row<Rgb565>(sy) + sx, dst.Row<Rgb565>(dy) + dx, columns.data(), n);
        else
            GatherRow(src.Row<Rgb565>(sy) + sx, dst.Row<Rgb888>(dy) + dx, columns.data(), n);
    } else {
        if (dst.layout == PixelLayout::Rgb565)
            GatherRow(src.Row<Rgb888>(sy) + sx, dst.Row<Rgb565>(dy) + dx, columns.data(), n);
        else
            GatherRow(src.Row<Rgb888>(sy) + sx, dst.Row<Rgb888>(dy) + dx, columns.data(), n);
    }
}

// Screen-sized drawing is shared out among the workers in bands of rows;
// below this many output bytes one thread is quicker than handing work out.
constexpr size_t kParallelBytes = size_t{1} << 20;
constexpr int32_t kBandsPerThread = 4;

// Calls band(first, last) over [first, last) rows, in bands on the workers
// when the output is large enough to be worth it.
template <class Band>
void ForRowBands(int32_t first, int32_t last, size_t rowBytes, const Band& band) {
    const int32_t rows = last - first;
    if (rows <= 1 || rowBytes * static_cast<size_t>(rows) < kParallelBytes || WorkerPool::OnWorker()) {
        band(first, last);
        return;
    }
    WorkerPool& pool = Workers();
    const int32_t bands = std::min(rows, (pool.Size() + 1) * kBandsPerThread);
    pool.ParallelFor(bands, [&](int32_t b) {
        const auto from = static_cast<int32_t>(first + int64_t{rows} * b / bands);
        const auto to = static_cast<int32_t>(first + int64_t{rows} * (b + 1) / bands);
        if (from < to) band(from, to);
    });
}

}  // namespace

void CopyPixels(const ConstPixelView& src, const PixelView& dst, TPoint at) {
    if (src.Empty() || dst.Empty()) return;
    const Span xs = Visible(at.x, src.width, dst.width);
    const Span ys = Visible(at.y, src.height, dst.height);
    if (xs.Empty() || ys.Empty()) return;
    const int32_t count = xs.last - xs.first;
    const int32_t sx = static_cast<int32_t>(xs.first - int64_t{at.x});
    const auto rowBytes = static_cast<size_t>(count) * static_cast<size_t>(BytesPerPixel(dst.layout));
    // Rows of one picture may overlap themselves (a copy within one bitmap): only then keep to one thread.
    const auto srcStart = reinterpret_cast<uintptr_t>(src.data);
    const auto dstStart = reinterpret_cast<uintptr_t>(dst.data);
    const bool overlapping = srcStart < dstStart + static_cast<uintptr_t>(dst.pitch * dst.height) &&
                             dstStart < srcStart + static_cast<uintptr_t>(src.pitch * src.height);
    const auto rows = [&](int32_t from, int32_t to) {
        for (int32_t dy = from; dy < to; ++dy) {
            const int32_t sy = static_cast<int32_t>(dy - int64_t{at.y});
            ConvertSpan(src, sy, sx, dst, dy, xs.first, count);
        }
    };
    if (overlapping) rows(ys.first, ys.last);
    else ForRowBands(ys.first, ys.last, rowBytes, rows);
}

void StretchPixels(const ConstPixelView& src, const PixelView& dst, const TRect& into) {
    if (src.Empty() || dst.Empty()) return;
    const int64_t rw = int64_t{into.right} - into.left;
    const int64_t rh = int64_t{into.bottom} - into.top;
    if (rw <= 0 || rh <= 0 || rw > INT32_MAX || rh > INT32_MAX) return;
    const Span xs = Visible(into.left, rw, dst.width);
    const Span ys = Visible(into.top, rh, dst.height);
    if (xs.Empty() || ys.Empty()) return;

    // The source columns of the visible destination columns, counted from
    // the first of them (they never decrease).
    std::vector<int32_t> columns(static_cast<size_t>(xs.last - xs.first));
    for (int32_t x = xs.first; x < xs.last; ++x) {
        const auto d = static_cast<int32_t>(x - int64_t{into.left});
        columns[static_cast<size_t>(x - xs.first)] = NearestSource(d, src.width, static_cast<int32_t>(rw));
    }
    const int32_t firstSource = columns.front();
    const int32_t sourceSpan = columns.back() - firstSource + 1;
    for (int32_t& c : columns) c -= firstSource;
    // Widening a 24-bit picture onto 16 bits repeats each source pixel in
    // several columns: its row is converted once and the 16-bit pixels gathered.
    const bool convertFirst = src.layout == PixelLayout::Rgb888 && dst.layout == PixelLayout::Rgb565 &&
                              columns.size() > static_cast<size_t>(sourceSpan);
    const size_t rowBytes = columns.size() * static_cast<size_t>(BytesPerPixel(dst.layout));
    ForRowBands(ys.first, ys.last, rowBytes, [&](int32_t from, int32_t to) {
        std::vector<Rgb565> converted(convertFirst ? static_cast<size_t>(sourceSpan) : 0);
        int32_t previousSource = -1;  // each band gathers its own first row
        for (int32_t y = from; y < to; ++y) {
            const auto d = static_cast<int32_t>(y - int64_t{into.top});
            const int32_t sy = NearestSource(d, src.height, static_cast<int32_t>(rh));
            std::byte* out = dst.data + y * dst.pitch + static_cast<ptrdiff_t>(xs.first) * BytesPerPixel(dst.layout);
            if (sy == previousSource) {
                std::memcpy(out, out - dst.pitch, rowBytes);  // a repeated row
            } else if (convertFirst) {
                ConvertRow(src.Row<Rgb888>(sy) + firstSource, converted.data(), sourceSpan);
                GatherRow(converted.data(), reinterpret_cast<Rgb565*>(out), columns.data(),
                          static_cast<int32_t>(columns.size()));
            } else {
                GatherRow(src, sy, firstSource, dst, y, xs.first, columns);
            }
            previousSource = sy;
        }
    });
}

}  // namespace orrin
