/*
 * Builds seeded gradient noise: the constructor shuffles a table of 0 to 255, the basic lookup
 * hashes the four corners of a cell through it and blends their gradients, and two sums layer that
 * lookup over several octaves. No method changes the table after construction, so equal seeds and
 * coordinates give equal values.
 */
#include "tools/painter/scenes/noise.h"

#include <cmath>
#include <numeric>

#include "tools/painter/scenes/rng.h"

namespace orrin::painter {
namespace {

constexpr float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Grad(int hash, float x, float y) {
  constexpr float d = 0.70710678f;
  switch (hash & 7) {
    case 0: return x;
    case 1: return -x;
    case 2: return y;
    case 3: return -y;
    case 4: return d * (x + y);
    case 5: return d * (x - y);
    case 6: return d * (-x + y);
    default: return d * (-x - y);
  }
}

}  // namespace

Noise::Noise(uint64_t seed) {
  std::array<uint8_t, 256> p{};
  std::iota(p.begin(), p.end(), 0);
  Rng rng(seed);
  for (int i = 255; i > 0; --i) {
    const int j = rng.Below(i + 1);
    std::swap(p[i], p[j]);
  }
  // Doubling the table spares a wrap in the lookup: the largest index used is 255 + 255 + 1 = 511.
  for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

float Noise::At(float x, float y) const {
  const float fx = std::floor(x), fy = std::floor(y);
  // Taking the floor first keeps negative input continuous: -0.25 gives cell 255 and offset 0.75.
  const int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255;
  const float xf = x - fx, yf = y - fy;
  const float u = Fade(xf), v = Fade(yf);
  const int a = perm_[X] + Y, b = perm_[X + 1] + Y;
  const float n00 = Grad(perm_[a], xf, yf);
  const float n01 = Grad(perm_[a + 1], xf, yf - 1.0f);
  const float n10 = Grad(perm_[b], xf - 1.0f, yf);
  const float n11 = Grad(perm_[b + 1], xf - 1.0f, yf - 1.0f);
  return 1.41f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

float Noise::Fbm(float x, float y, int octaves, float lacunarity, float gain) const {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * At(x, y);
    norm += amp;
    amp *= gain;
    // A small rotation per octave hides the lattice's axis alignment.
    const float nx = x * 0.8f - y * 0.6f, ny = x * 0.6f + y * 0.8f;
    // The offsets stop the octaves from all being zero at the origin, which is a lattice point.
    x = nx * lacunarity + 17.3f;
    y = ny * lacunarity + 5.1f;
  }
  return sum / norm;
}

float Noise::Ridged(float x, float y, int octaves) const {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // Zero crossings give 1, and squaring narrows the crest: noise of 0.5 leaves 0.25.
    const float r = 1.0f - std::fabs(At(x, y));
    sum += amp * r * r;
    norm += amp;
    amp *= 0.5f;
    x = x * 2.03f + 11.7f;
    y = y * 2.03f + 3.9f;
  }
  return sum / norm;
}

}  // namespace orrin::painter
