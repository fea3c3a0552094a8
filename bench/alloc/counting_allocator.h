#pragma once
// Counts heap allocations of the whole process (every thread, every library)
// while counting is on: operator new in our code, and malloc, calloc,
// realloc and the aligned forms underneath everything (SDL, Mesa, libstdc++).

#include <cstdint>

struct AllocationCounts {
    uint64_t news = 0;     // operator new / new[] calls
    uint64_t mallocs = 0;  // malloc, calloc, realloc, aligned allocations (news included)
};

void startCounting();
AllocationCounts stopCounting();

// While counting, the next `count` operator new calls print their call
// stacks to standard error (addresses; resolve with addr2line).
void traceFirstNews(int count);
