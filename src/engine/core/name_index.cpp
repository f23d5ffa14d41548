#include "engine/core/name_index.h"

#include <tuple>
#include <utility>

namespace engine {

NameEntry& NameIndex::entryFor(GameObject* go) {
    auto it = entries_.find(std::string_view(go->name_));
    if (it == entries_.end()) {
        it = entries_.emplace(std::piecewise_construct, std::forward_as_tuple(std::string_view(go->name_)),
                              std::forward_as_tuple()).first;
    }
    return it->second;
}

// Links go in before `before` (at the end when null).
void NameIndex::link(NameEntry& e, GameObject* go, GameObject* before) {
    go->nameEntry_ = &e;
    go->nameNext_ = before;
    go->namePrev_ = before ? before->namePrev_ : e.last;
    (go->namePrev_ ? go->namePrev_->nameNext_ : e.first) = go;
    (before ? before->namePrev_ : e.last) = go;
}

void NameIndex::add(GameObject* go) { link(entryFor(go), go, nullptr); }

void NameIndex::addByCreation(GameObject* go) {
    NameEntry& e = entryFor(go);
    GameObject* before = nullptr;
    for (GameObject* p = e.last; p && p->creationOrder_ > go->creationOrder_; p = p->namePrev_) before = p;
    link(e, go, before);
}

void NameIndex::remove(GameObject* go) {
    NameEntry* e = go->nameEntry_;
    if (!e) return;
    (go->namePrev_ ? go->namePrev_->nameNext_ : e->first) = go->nameNext_;
    (go->nameNext_ ? go->nameNext_->namePrev_ : e->last) = go->namePrev_;
    go->namePrev_ = go->nameNext_ = nullptr;
    go->nameEntry_ = nullptr;
}

GameObject* NameIndex::first(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.first;
}

}  // namespace engine
