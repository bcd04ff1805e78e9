#pragma once
// Counts heap allocations made while counting is on. A program that calls
// these links AllocationCounter.cpp, whose global operator new counts.
#include <cstdint>

namespace bench {

void CountAllocations(bool on);
std::uint64_t Allocations();  // since the last ResetAllocations
void ResetAllocations();

}  // namespace bench
