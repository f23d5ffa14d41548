#pragma once
// The world's objects by name, each name's objects in creation order (or, after a rename,
// sorted into it). Each name's list runs through the objects themselves and each object
// knows its name's entry, so indexing an object costs one lookup of its name and
// unindexing it none, with no allocation but a new name's entry: building and unloading a
// scene of N objects costs O(N) whether its names repeat or not. The entry of a name no
// object holds any more stays, as the next load of the scene brings the same names back.
//
// A flat open-addressing table: a lookup reads one slot (a fragment of the name's hash
// beside its entry's number, eight to a cache line) and the one entry it points at, where
// node-based hash maps walked a bucket, a node before and a node, each a cache and TLB
// miss once a big scene's freshly built objects have pushed the table out of the cache.
// The entries lie in one array in the order their names first came, and a lookup first
// tries the entry after the last one found: a scene that loads again meets its names in
// that order, and reads the entries one after the other instead of a slot at random.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace engine {

struct NameEntry {
    std::string name;
    GameObject* first = nullptr;
    GameObject* last = nullptr;
};

class NameIndex {
public:
    // At the end of its name's list.
    void add(GameObject* go) { add(go, hashOf(go->name_)); }
    // The same with the hash from prepare(), which starts fetching the name's slot: a big
    // scene's lookups miss the cache, and a caller with other work to do meanwhile waits less.
    uint64_t prepare(std::string_view name) const;
    void add(GameObject* go, uint64_t hash);
    // Into its name's list by creation order, after its equals: for renames, O(list).
    void addByCreation(GameObject* go);
    // No-op for an object that is not indexed.
    void remove(GameObject* go);
    // The first of the name's objects, then each one's next; null at the end.
    GameObject* first(std::string_view name) const;
    static GameObject* next(const GameObject* go) { return go->nameNext_; }

    std::size_t nameCount() const { return entries_.size(); }

private:
    // An empty slot has entry 0; a used one the entry's index plus one.
    struct Slot {
        uint32_t hashTag = 0;
        uint32_t entry = 0;
    };
    static uint64_t hashOf(std::string_view name);
    // Where the name's slot is, or the empty slot where it would go.
    std::size_t probe(std::string_view name, uint64_t hash) const;
    NameEntry& entryFor(GameObject* go, uint64_t hash);
    void grow();
    void link(NameEntry& e, GameObject* go, GameObject* before);

    std::vector<Slot> slots_;  // a power of two long, at most 3/4 full
    std::vector<NameEntry> entries_;
    std::size_t nextGuess_ = 0;  // the entry after the last one looked up
};

}  // namespace engine
