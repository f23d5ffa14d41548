/*
 * Hands out slots for objects and reuses freed ones, last freed first. Adding and removing both
 * bump the slot's generation, so an id from an earlier use no longer carries the slot's current
 * number.
 */
#include "engine/handle_table.h"

#include "engine/runtime.h"

namespace engine {

HandleId HandleTable::add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.object = object;
    if (++s.generation == 0) s.generation = 1;  // generation 0 means "never live"
    ++live_;
    return {index, s.generation};
}

void HandleTable::remove(HandleId id) {
    // Stops a second removal from putting the same index on the free list twice.
    if (resolve(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

}  // namespace engine

Object* handles::resolve(HandleId id) {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    return rt ? rt->handles.resolve(id) : nullptr;
}
