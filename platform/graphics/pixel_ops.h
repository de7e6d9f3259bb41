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
void KeyedCopyRow565(const Rgb565* src, Rgb565* dst, int32_t count, KeyRange key);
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
