#pragma once

#include <array>
#include <cstdint>

namespace orrin::painter {

// Smooth gradient noise in the plane, about [-1, 1], with a permutation
// drawn from the seed, plus the usual sums of octaves built on it.
class Noise {
 public:
  explicit Noise(uint64_t seed);

  float At(float x, float y) const;
  // Fractal sum normalised back to about [-1, 1].
  float Fbm(float x, float y, int octaves, float lacunarity = 2.0f, float gain = 0.5f) const;
  // Sharp crests (1 on a crest, toward 0 in valleys), for rock and ridges.
  float Ridged(float x, float y, int octaves) const;

 private:
  std::array<uint8_t, 512> perm_{};
};

}  // namespace orrin::painter
