#pragma once
// Counts heap allocations, so "allocates nothing" is measured rather than assumed. It
// replaces the global operator new and delete in all their forms: include it from one
// source of a program only (a benchmark, or a test binary that counts).

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// GCC cannot see that these replace the global pair and warns about malloc/delete mixing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form is replaced, so no block is made by one allocator and freed by another (the
// address sanitizer reports that: a library's new[] freed through this delete).
namespace allocation_counter {
inline void* allocate(std::size_t n) {
    ++gAllocations;
    return std::malloc(n ? n : 1);
}
inline void* allocateAligned(std::size_t n, std::align_val_t align) {
    ++gAllocations;
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (n + a - 1) / a * a);
}
inline void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace allocation_counter

void* operator new(std::size_t n) { return allocation_counter::orThrow(allocation_counter::allocate(n)); }
void* operator new[](std::size_t n) { return allocation_counter::orThrow(allocation_counter::allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocation_counter::allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocation_counter::allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    return allocation_counter::orThrow(allocation_counter::allocateAligned(n, a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocation_counter::orThrow(allocation_counter::allocateAligned(n, a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocation_counter::allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocation_counter::allocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
