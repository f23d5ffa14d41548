#pragma once
// Counts heap allocations, so "allocates nothing" is measured rather than assumed. It
// replaces the global operator new and delete: include it from one source of a benchmark
// program only.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// GCC cannot see that these replace the global pair and warns about malloc/delete mixing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
