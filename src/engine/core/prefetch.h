#pragma once
// Hints for the passes over every object of a scene. A big scene's objects no longer fit
// in the cache, and a pass that meets each one cold waits for its misses one after the
// other; asking for the objects a few steps ahead lets those misses overlap.

#include <cstddef>

#include "platform/object.h"

namespace engine::prefetch {

inline constexpr std::size_t kAhead = 8;

// The lines a pass reads of an object: its flags and components, its transform's links.
inline void object(const GameObject* go) {
    __builtin_prefetch(go);
    __builtin_prefetch(reinterpret_cast<const char*>(go) + 64);
}

inline void component(const Component* c) { __builtin_prefetch(c); }

// The object of a transform without reading the transform first: the transform's links and
// the line before them, where its object's flags and components lie.
inline void objectOf(const Transform* t) {
    __builtin_prefetch(t);
    __builtin_prefetch(reinterpret_cast<const char*>(t) - 64);
}

// A tree walk that is about to go down: the children it meets next.
template <class List>
inline void children(const List& list) {
    for (const Transform* t : list) objectOf(t);
}

// At item i of a list of objects.
template <class List>
inline void objectsAhead(const List& list, std::size_t i) {
    if (i + kAhead < list.size() && list[i + kAhead]) object(&*list[i + kAhead]);
}

// At item i of a list of transforms: the transform twice as far on, and the object of the
// one kAhead on, its transform fetched by the time it is read.
template <class List>
inline void transformsAhead(const List& list, std::size_t i) {
    if (i + 2 * kAhead < list.size()) __builtin_prefetch(list[i + 2 * kAhead]);
    if (i + kAhead < list.size()) object(list[i + kAhead]->gameObject());
}

// At item i of a list of components: the component twice as far on, and the owner of the
// one kAhead on.
template <class List>
inline void componentsAhead(const List& list, std::size_t i) {
    if (i + 2 * kAhead < list.size()) component(list[i + 2 * kAhead]);
    if (i + kAhead < list.size()) object(list[i + kAhead]->gameObject());
}

}  // namespace engine::prefetch
