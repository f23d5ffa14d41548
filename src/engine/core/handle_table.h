#pragma once
// Slots of index plus generation behind every Ref<T>. Freed slots are reused with a new
// generation, so an old handle never resolves to a newer object.

#include <cstdint>
#include <vector>

#include "platform/handle.h"

namespace engine {

class HandleTable {
public:
    HandleId add(Object* object);
    void remove(HandleId id);
    Object* resolve(HandleId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    std::size_t liveCount() const { return live_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_{Slot{}};  // index 0 stays empty
    std::vector<uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace engine
