#pragma once
// The number of allocations through the global operator new of the convert test program.
#include <cstddef>

namespace korvanta::test {

std::size_t AllocationCount();

}  // namespace korvanta::test
