#pragma once

#include <QColor>
#include <algorithm>
#include <cstdint>

namespace orrin::painter {

// Linear-ish working colour, channels 0..1 (values may stray outside while
// mixing; they are clamped when written to pixels).
struct Rgb {
  float r = 0, g = 0, b = 0;

  constexpr Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  constexpr Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
  constexpr Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
  constexpr Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
  constexpr float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

constexpr Rgb Hex(uint32_t v) {
  return {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
          static_cast<float>(v & 255) / 255.0f};
}

constexpr float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
constexpr float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
constexpr Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// Screen blend: brightens like light added over a photograph.
constexpr Rgb Screen(Rgb a, Rgb b) {
  return {1 - (1 - a.r) * (1 - b.r), 1 - (1 - a.g) * (1 - b.g), 1 - (1 - a.b) * (1 - b.b)};
}
constexpr Rgb Saturate(Rgb c, float k) {
  const float l = c.Luma();
  return Rgb{l, l, l} + (c - Rgb{l, l, l}) * k;
}

inline QColor ToQColor(Rgb c, float alpha = 1.0f) {
  return QColor::fromRgbF(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(alpha));
}

// Interpolates a short list of colour stops evenly spread over 0..1.
template <std::size_t N>
constexpr Rgb Ramp(const Rgb (&stops)[N], float t) {
  t = Clamp01(t) * static_cast<float>(N - 1);
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(t), N - 2);
  return Mix(stops[i], stops[i + 1], t - static_cast<float>(i));
}

}  // namespace orrin::painter
