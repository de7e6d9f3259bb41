#pragma once
// Allocation counting for tests of code that must not allocate (see allocation_counter.cpp).

namespace orrin::test {

void StartCountingAllocations();
// The allocations since the start; counting stops.
long StopCountingAllocations();
// Whether malloc, calloc and realloc are counted too (not under AddressSanitizer).
bool CountsCAllocations();

}  // namespace orrin::test
