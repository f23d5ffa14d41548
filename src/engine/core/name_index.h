#pragma once
// The world's objects by name, each name's objects in creation order (or, after a rename,
// sorted into it). Each name's list runs through the objects themselves and each object
// knows its name's entry, so indexing an object costs one lookup of its name and
// unindexing it none, with no allocation but a new name's entry: building and unloading a
// scene of N objects costs O(N) whether its names repeat or not. The entry of a name no
// object holds any more stays, as the next load of the scene brings the same names back.
// The entries live in a pool of their own, packed together: allocated among the objects they
// would lie one per object's worth of memory apart, and each lookup of a big scene's name
// would miss the cache and the TLB three times over.

#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/object.h"

namespace engine {

struct NameEntry {
    GameObject* first = nullptr;
    GameObject* last = nullptr;
};

class NameIndex {
public:
    // At the end of its name's list.
    void add(GameObject* go);
    // Into its name's list by creation order, after its equals: for renames, O(list).
    void addByCreation(GameObject* go);
    // No-op for an object that is not indexed.
    void remove(GameObject* go);
    // The first of the name's objects, then each one's next; null at the end.
    GameObject* first(std::string_view name) const;
    static GameObject* next(const GameObject* go) { return go->nameNext_; }

private:
    // Not noexcept on purpose: the table then keeps each name's hash beside it, so a lookup
    // walking a bucket compares stored hashes instead of hashing every name it passes.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    NameEntry& entryFor(GameObject* go);
    static void link(NameEntry& e, GameObject* go, GameObject* before);

    std::pmr::unsynchronized_pool_resource pool_;  // before the table, which it outlives
    std::pmr::unordered_map<std::pmr::string, NameEntry, Hash, std::equal_to<>> entries_{&pool_};
};

}  // namespace engine
