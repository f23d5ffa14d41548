#include "front/particles.h"

#include <algorithm>
#include <cmath>

namespace front {

ParticlePool::ParticlePool(ParticlePoolDef def)
    : slots_(static_cast<std::size_t>(std::max(1, def.capacity))), limit_(capacity()) {}

void ParticlePool::setLimit(int limit) {
    limit_ = limit > 0 && limit < capacity() ? limit : capacity();
    count_ = std::min(count_, limit_);
}

Particle& ParticlePool::emit() {
    Particle* p = nullptr;
    if (count_ < limit_) {
        p = &slots_[static_cast<std::size_t>(count_++)];
    } else {
        // Full: the one handed out longest ago goes (unsigned differences survive the wrap).
        p = &slots_[0];
        for (int i = 0; i < count_; ++i) {
            Particle& q = slots_[static_cast<std::size_t>(i)];
            if (emitted_ - q.born > emitted_ - p->born) p = &q;
        }
        ++reused_;
    }
    *p = Particle{};
    p->born = emitted_++;
    return *p;
}

void ParticlePool::step(float dt) {
    if (dt <= 0) return;
    for (int i = 0; i < count_;) {
        Particle& p = slots_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            p = slots_[static_cast<std::size_t>(--count_)];  // the last live one takes its place
            continue;
        }
        p.velocity.y -= p.gravity * dt;
        p.velocity = p.velocity * std::max(0.0f, 1 - p.drag * dt);
        p.position = p.position + p.velocity * dt;
        ++i;
    }
}

void ParticlePool::clear() { count_ = 0; }

Vector3 EffectRandom::around(Vector3 axis, float spread) {
    // A point in the unit ball (rejection keeps it even), leaned onto the axis.
    Vector3 r;
    do {
        r = {range(-1, 1), range(-1, 1), range(-1, 1)};
    } while (r.sqrMagnitude() > 1 || r.sqrMagnitude() < 1e-6f);
    Vector3 d = axis + r.normalized() * spread;
    return d.sqrMagnitude() > 1e-8f ? d.normalized() : axis;
}

}  // namespace front
