#pragma once
// The program's one pseudo-random generator. Its state is program-wide and
// used from the user-interface thread only: the saver window seeds it once
// with the time, and the leaves draw from it.
//
// The sequence is fixed bit for bit by the definitions below, so a seed
// always replays the same leaves.

#include <cstdint>

namespace orrin {

// Multiplier of a draw: 346 * 2^32 + 20021.
inline constexpr uint64_t kRandomMultiplier = 0x0000015A00004E35ull;
// Multiplier of the one step that seeding applies to the lower half.
inline constexpr uint32_t kSeedMultiplier = 22695477u;

// state = value (upper 32 bits 0), then the lower 32 bits are stepped once:
// L = L * 22695477 + 1 (mod 2^32).
void RandSeed(uint32_t value);

// state = state * kRandomMultiplier + 1 (mod 2^64); the result is the upper
// 32 bits of the new state with the top bit cleared: 0 .. 2^31 - 1.
int32_t RandomDraw();

// 0 when n == 0, without a draw. Otherwise one draw modulo n as the
// remainder of signed division: 0 .. |n| - 1 for either sign of n
// (INT32_MIN included, which passes the draw through unchanged).
int32_t RandomBelow(int32_t n);

// The whole 64-bit state, to save, replay or set up a known sequence.
uint64_t RandomState();
void SetRandomState(uint64_t state);

}  // namespace orrin
