/*
 * Row and rectangle loops over raw pixels, working on pointers and counts that the caller has
 * already clipped. Vector code handles whole groups of pixels, and a narrower or scalar loop
 * finishes the row by the same rule, so the result does not depend on the path taken. The keyed
 * rectangle copy picks its path by the processor found at run time, the expansion by the compile
 * target.
 */
#include "platform/graphics/pixel_ops.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orrin {

void ConvertRow(const Rgb888* src, Rgb565* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = ToRgb565(src[i]);
}

void ConvertRow(const Rgb565* src, Rgb888* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = FromRgb565(src[i]);
}

void CopyRow565(const Rgb565* src, Rgb565* dst, int32_t count) {
    // The guard matters for negative counts, which would turn into huge sizes in the cast.
    if (count > 0) std::memmove(dst, src, static_cast<size_t>(count) * sizeof(Rgb565));
}

namespace {

template <class T>
T* Advance(T* row, ptrdiff_t bytes) {
    using Byte = std::conditional_t<std::is_const_v<T>, const std::byte, std::byte>;
    // Pitches count bytes and may include padding, so the step is made on a byte pointer rather
    // than in pixels.
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(row) + bytes);
}

#if defined(__x86_64__)
// Sixteen pixels a step; the rest of a row goes to the SSE2 loop.
__attribute__((target("avx2"))) void KeyedCopyRectAvx2(const Rgb565* src, ptrdiff_t srcPitch, Rgb565* dst,
                                                       ptrdiff_t dstPitch, int32_t width, int32_t rows, KeyRange key) {
    const __m256i low = _mm256_set1_epi16(static_cast<short>(key.low));
    const __m256i span = _mm256_set1_epi16(static_cast<short>(static_cast<uint16_t>(key.high - key.low)));
    const __m256i zero = _mm256_setzero_si256();
    for (int32_t r = 0; r < rows; ++r, src = Advance(src, srcPitch), dst = Advance(dst, dstPitch)) {
        int32_t i = 0;
        for (; i + 16 <= width; i += 16) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            // One unsigned comparison covers both ends of the range. With low 10 and high 12 the
            // span is 2: pixel 11 gives 1, which saturates to 0 and is transparent; 13 gives 3,
            // leaving 1; 9 wraps to 65535 and stays far above 0.
            const __m256i transparent = _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(s, low), span), zero);
            // All sixteen pixels are stored, the transparent ones with the value just read from
            // dst.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, transparent));
        }
        // A width of 37 takes two steps of 16 and leaves 5 pixels for the row function.
        if (i < width) KeyedCopyRow565(src + i, dst + i, width - i, key);
    }
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void KeyedCopyRect565(const Rgb565* src, ptrdiff_t srcPitch, Rgb565* dst, ptrdiff_t dstPitch, int32_t width,
                      int32_t rows, KeyRange key) {
#if defined(__x86_64__)
    if (hasAvx2) {
        KeyedCopyRectAvx2(src, srcPitch, dst, dstPitch, width, rows, key);
        return;
    }
#endif
    for (int32_t r = 0; r < rows; ++r, src = Advance(src, srcPitch), dst = Advance(dst, dstPitch))
        KeyedCopyRow565(src, dst, width, key);
}

void KeyedCopyRow565Backward(const Rgb565* src, Rgb565* dst, int32_t count, KeyRange key) {
    // With dst one pixel after src, a forward walk would overwrite src[1] before reading it; from
    // the end, each source pixel is read before it is written over.
    for (int32_t i = count - 1; i >= 0; --i) {
        if (!key.Contains(src[i])) dst[i] = src[i];
    }
}

void ExpandRow565ToRgb32(const Rgb565* src, uint32_t* dst, int32_t count) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i mask6 = _mm_set1_epi16(0x3F);
    const __m128i mask5 = _mm_set1_epi16(0x1F);
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i r5 = _mm_srli_epi16(p, 11);
        const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), mask6);
        const __m128i b5 = _mm_and_si128(p, mask5);
        // Repeating the top bits fills the range: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4
        // = 132.
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        const __m128i ar = _mm_or_si128(alpha, r8);
        // Each gb lane is the low half of a word and each ar lane the high half; interleaving them
        // gives 0xFFRRGGBB, pixels 0 to 3 here and 4 to 7 from the high halves.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    // Takes the last pixels, up to seven, or the whole row where SSE2 is not compiled in.
    for (; i < count; ++i) {
        const Rgb888 c = FromRgb565(src[i]);
        dst[i] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
}

}  // namespace orrin
