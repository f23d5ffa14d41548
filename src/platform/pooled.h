#pragma once
// An allocator for the short lists each object and transform keeps (its components, its
// children), from the objects' own pool: a scene's lists then lie beside its objects in the
// order they were made, and an unload hands them back without the general heap's merging.

#include <cstddef>

#include "platform/handle.h"

template <class T>
struct Pooled {
    using value_type = T;
    Pooled() = default;
    template <class U>
    Pooled(const Pooled<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Object::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Object::operator delete(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Pooled<U>&) const noexcept {
        return true;
    }
};
