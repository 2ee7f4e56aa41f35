#pragma once
// Counts the bytes held through the global operator new of this test program, so tests can
// check how much memory a call needs at its peak.
#include <cstddef>

namespace korvanta::testing {

// Starts a new measurement from the bytes held now.
void ResetAllocationPeak();
// The most bytes held at once since the reset, beyond those held at the reset.
std::size_t AllocationPeakSinceReset();

}  // namespace korvanta::testing
