#include "platform/graphics/pixel_ops.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orrin {

void ConvertRow(const Rgb888* src, Rgb565* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = ToRgb565(src[i]);
}

void ConvertRow(const Rgb565* src, Rgb888* dst, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = FromRgb565(src[i]);
}

void CopyRow565(const Rgb565* src, Rgb565* dst, int32_t count) {
    if (count > 0) std::memmove(dst, src, static_cast<size_t>(count) * sizeof(Rgb565));
}

void KeyedCopyRow565Backward(const Rgb565* src, Rgb565* dst, int32_t count, KeyRange key) {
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
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
        const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
        const __m128i ar = _mm_or_si128(alpha, r8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; i < count; ++i) {
        const Rgb888 c = FromRgb565(src[i]);
        dst[i] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
}

}  // namespace orrin
