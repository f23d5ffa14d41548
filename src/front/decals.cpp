/*
 * Stores holes in a ring that overwrites in place and derives their opacity from their age.
 */
#include "front/decals.h"

#include <algorithm>

namespace front {

DecalRing::DecalRing(DecalRingDef def) : def_(def), ring_(static_cast<std::size_t>(std::max(1, def.capacity))) {}

void DecalRing::add(const Decal& d) {
    ring_[static_cast<std::size_t>(head_)] = d;
    head_ = (head_ + 1) % capacity();
    count_ = std::min(count_ + 1, capacity());
}

void DecalRing::clear() { head_ = count_ = 0; }

double DecalRing::opacity(const Decal& d, double now) const {
    // With a life of 12 and a fade of 3, a hole aged 10.5 has 1.5 left and shows at 0.5.
    const double left = def_.lifeSeconds - std::max(0.0, now - d.born);
    if (left <= 0) return 0;
    return def_.fadeSeconds > 0 ? std::min(1.0, left / def_.fadeSeconds) : 1.0;
}

const Decal& DecalRing::at(int i) const {
    // Adding capacity() keeps the index from going negative once head_ has wrapped.
    const int oldest = (head_ - count_ + capacity()) % capacity();
    return ring_[static_cast<std::size_t>((oldest + i) % capacity())];
}

}  // namespace front
