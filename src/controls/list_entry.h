#pragma once
// Entry `index` of a scene list of handles, or null when the list is shorter or the entry is
// gone: the scene sets the lists, and a missing entry means nothing happens.

#include <cstddef>
#include <vector>

#include "platform/handle.h"

template <class T>
T* listEntry(const std::vector<Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}
