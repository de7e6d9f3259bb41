#pragma once
// The pixel loops of the platform, in one place: conversion between 24-bit
// and 16-bit pixels, plain and colour-keyed RGB565 row copies, RGB565 to
// 32-bit expansion for presenting, and nearest-neighbour sampling.
//
//   ConvertRow(Rgb888 -> Rgb565)   truncates each channel (ToRgb565)
//   ConvertRow(Rgb565 -> Rgb888)   expands by repeating the top bits (FromRgb565)
//   CopyRow565                     plain copy (memmove, overlap allowed)
//   KeyedCopyRow565                skips source pixels inside the key range
//   ExpandRow565ToRgb32            0xFFRRGGBB words, for the screen
//   NearestSource                  floor(d * srcSize / dstSize) in 64 bits
//
// The keyed copy and the expansion run every frame; they are written with
// SSE2 where the target has it and never allocate.

#include <cstddef>
#include <cstdint>

#include "platform/core/pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orrin {

void ConvertRow(const Rgb888* src, Rgb565* dst, int32_t count);
void ConvertRow(const Rgb565* src, Rgb888* dst, int32_t count);

void CopyRow565(const Rgb565* src, Rgb565* dst, int32_t count);

// A source colour key: pixels p with low <= p <= high are transparent. A
// single key is low == high.
struct KeyRange {
    Rgb565 low = 0;
    Rgb565 high = 0;
    constexpr bool Contains(Rgb565 p) const {
        return static_cast<uint16_t>(p - low) <= static_cast<uint16_t>(high - low);
    }
    constexpr bool operator==(const KeyRange&) const = default;
};

// Copies the pixels of src that lie outside the key range. src and dst must
// not overlap unless dst <= src (forward copy) — see KeyedCopyRow565Backward.
// Inline: a transition draws tens of thousands of short rows a frame, and the
// call per row would cost as much as the row itself.
inline void KeyedCopyRow565(const Rgb565* src, Rgb565* dst, int32_t count, KeyRange key) {
    int32_t i = 0;
#if defined(__SSE2__)
    // transparent <=> (p - low) <= span, unsigned: saturating (p - low) - span is 0.
    const __m128i low = _mm_set1_epi16(static_cast<short>(key.low));
    const __m128i span = _mm_set1_epi16(static_cast<short>(static_cast<uint16_t>(key.high - key.low)));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i transparent = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(s, low), span), zero);
        const __m128i out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) {
        if (!key.Contains(src[i])) dst[i] = src[i];
    }
}
// KeyedCopyRow565 over `rows` rows (pitches in bytes) of surfaces that do not
// overlap: one call a blit, with AVX2 where the processor has it.
void KeyedCopyRect565(const Rgb565* src, ptrdiff_t srcPitch, Rgb565* dst, ptrdiff_t dstPitch, int32_t width,
                      int32_t rows, KeyRange key);

// The same, walking from the end, for an overlapping row where dst > src.
void KeyedCopyRow565Backward(const Rgb565* src, Rgb565* dst, int32_t count, KeyRange key);

void ExpandRow565ToRgb32(const Rgb565* src, uint32_t* dst, int32_t count);

// The source index that destination index d samples when srcSize pixels are
// stretched to dstSize pixels (nearest neighbour, whole pixels dropped or
// repeated). Exact for every size that fits 32 bits.
constexpr int32_t NearestSource(int32_t d, int32_t srcSize, int32_t dstSize) {
    return static_cast<int32_t>(static_cast<int64_t>(d) * srcSize / dstSize);
}

}  // namespace orrin
