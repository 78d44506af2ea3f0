// Counting the heap allocations of the whole process, the GL library's and its threads'
// included, for the benchmarks that show a frame or a tick allocates nothing.
#pragma once
#include <cstdint>

/// Whether allocations are counted: not in a sanitized build, whose runtime owns malloc.
bool AllocationsCounted();

/// Allocations (malloc, calloc, realloc, the aligned forms, and new through them) made by
/// the process so far.
uint64_t AllocationsSoFar();
