#include "saver/random.h"

namespace orrin {
namespace {

// Program-wide by definition: one sequence shared by every caller.
uint64_t generatorState = 0;

}  // namespace

void RandSeed(uint32_t value) { generatorState = value * kSeedMultiplier + 1u; }

int32_t RandomDraw() {
    generatorState = generatorState * kRandomMultiplier + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>(generatorState >> 32) & 0x7FFFFFFFu);
}

int32_t RandomBelow(int32_t n) {
    if (n == 0) return 0;
    // The draw is never negative, so the quotient always fits (INT32_MIN
    // gives 0) and the remainder takes the draw's sign: never negative.
    return RandomDraw() % n;
}

uint64_t RandomState() { return generatorState; }

void SetRandomState(uint64_t state) { generatorState = state; }

}  // namespace orrin
