#pragma once
// Counts of the global allocation functions, for the tests that watch a scope stay off the heap. The
// counting replacements of operator new and delete are in counting_allocator.cpp: only the executables that
// list it among their sources count (a replacement holds for the whole executable).
#include <cstddef>

namespace zefo::test {

// Allocations made so far.
long AllocationCount();
// Blocks allocated and not yet freed.
long LiveAllocations();
// The largest single block asked for since the last ResetLargestAllocation.
std::size_t LargestAllocation();
void ResetLargestAllocation();

} // namespace zefo::test
