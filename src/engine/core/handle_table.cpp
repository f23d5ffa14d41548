#include "engine/core/handle_table.h"

#include <atomic>

#include "engine/core/core.h"

namespace engine {

namespace {
// Generations come from one counter for the whole process, so a handle kept from an
// earlier runtime (a class-wide Ref in tests, say) never matches a slot of a newer one.
uint32_t gGeneration = 0;
std::atomic<uint64_t> gRemovals{0};
uint32_t nextGeneration() {
    if (++gGeneration == 0) gGeneration = 1;
    return gGeneration;
}
}  // namespace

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
    s.generation = nextGeneration();  // never 0: generation 0 means "never live"
    ++live_;
    return {index, s.generation};
}

void HandleTable::remove(HandleId id) {
    if (resolve(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    s.generation = nextGeneration();
    // Handles are freed on the main thread only: a plain add, not a locked one.
    gRemovals.store(gRemovals.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    free_.push_back(id.index);
    --live_;
}

}  // namespace engine

Object* handles::resolve(HandleId id) {
    engine::Core* rt = engine::Core::currentOrNull();
    return rt ? rt->handles.resolve(id) : nullptr;
}

uint64_t handles::removals() { return engine::gRemovals.load(std::memory_order_relaxed); }
