/*
 * Finds objects by name through a linearly probed table whose slots number entries in an array;
 * each entry heads a doubly linked list running through the objects themselves. Adding finds or
 * makes the entry, then links the object; removing uses the entry number kept in the object, so it
 * works even after the name has changed. An object must be removed before it is added again, as
 * linking overwrites its pointers.
 */
#include "engine/core/name_index.h"

#include <functional>

namespace engine {

uint64_t NameIndex::hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

// Needs a non-empty table, and ends only because entryFor always leaves some slots free.
std::size_t NameIndex::probe(std::string_view name, uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.entry == 0 || (s.hashTag == tag && entries_[s.entry - 1].name == name)) return i;
    }
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    // Hashed again from the names: the slots keep only half of each hash.
    for (const Slot& s : old) {
        if (s.entry == 0) continue;
        std::size_t i = hashOf(entries_[s.entry - 1].name) & mask;
        while (slots_[i].entry != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

uint64_t NameIndex::prepare(std::string_view name) const {
    const uint64_t hash = hashOf(name);
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    return hash;
}

NameEntry& NameIndex::entryFor(GameObject* go, uint64_t hash) {
    const std::string_view name = go->name_;
    if (nextGuess_ < entries_.size() && entries_[nextGuess_].name == name) return entries_[nextGuess_++];
    // Grows before probing, since growth moves the slots. With 64 slots, 48 names fit: 49 * 4 =
    // 196 exceeds 192.
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) grow();
    Slot& slot = slots_[probe(name, hash)];
    if (slot.entry == 0) {
        entries_.push_back(NameEntry{std::string(name)});
        slot.hashTag = static_cast<uint32_t>(hash >> 32);
        slot.entry = static_cast<uint32_t>(entries_.size());
    }
    // The slot holds index plus one, which is already the following entry's index.
    nextGuess_ = slot.entry;
    return entries_[slot.entry - 1];
}

// Links go in before `before` (at the end when null).
void NameIndex::link(NameEntry& e, GameObject* go, GameObject* before) {
    // Stored as a number, not a pointer, because entries_ may reallocate as names are added.
    go->nameEntry_ = static_cast<uint32_t>(&e - entries_.data()) + 1;
    go->nameNext_ = before;
    go->namePrev_ = before ? before->namePrev_ : e.last;
    (go->namePrev_ ? go->namePrev_->nameNext_ : e.first) = go;
    (before ? before->namePrev_ : e.last) = go;
}

void NameIndex::add(GameObject* go, uint64_t hash) { link(entryFor(go, hash), go, nullptr); }

void NameIndex::addByCreation(GameObject* go) {
    NameEntry& e = entryFor(go, hashOf(go->name_));
    GameObject* before = nullptr;
    // Walks back from the end: with orders 1, 4, 7 and a new 5, it stops at 4 and links before 7.
    for (GameObject* p = e.last; p && p->creationOrder_ > go->creationOrder_; p = p->namePrev_) before = p;
    link(e, go, before);
}

void NameIndex::remove(GameObject* go) {
    if (go->nameEntry_ == 0) return;
    NameEntry& e = entries_[go->nameEntry_ - 1];
    (go->namePrev_ ? go->namePrev_->nameNext_ : e.first) = go->nameNext_;
    (go->nameNext_ ? go->nameNext_->namePrev_ : e.last) = go->namePrev_;
    go->namePrev_ = go->nameNext_ = nullptr;
    go->nameEntry_ = 0;
}

GameObject* NameIndex::first(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[probe(name, hashOf(name))];
    return s.entry == 0 ? nullptr : entries_[s.entry - 1].first;
}

}  // namespace engine
