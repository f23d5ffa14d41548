#pragma once
// Blocks for the game's objects and components (Object's operator new and delete), one
// free list and one run of fresh memory per size class. A scene's objects are made one
// after the other, so each kind lies packed in the order it was made; an unload hands the
// blocks back to their lists, and the next load takes them again, without the general
// heap's merging of neighbours that made a big unload cost more than its size.
//
// One pool for the process, not one per world: components are made by many hands
// (AddComponent, the registry, the loader, Instantiate, tests) before they meet a world.
// The game makes and frees them on its main thread only, so the pool takes no lock. Its
// memory is never given back: the next scene reuses it.

#include <cstddef>

namespace engine::object_pool {

// Sanitizer builds hand every block to the heap instead, so that the leak checker sees a
// leaked component and a freed one is not handed out again at once.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

// Bytes the pool holds from the heap, in use or free (for tests and benchmarks).
std::size_t reservedBytes();

}  // namespace engine::object_pool
