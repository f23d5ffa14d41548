#pragma once
// A fixed pool of particles for the window's effects: filled once at construction, never
// grown, so a warm frame allocates nothing. A full pool hands out its oldest particle again.
// Each one moves on its own (velocity, gravity, drag), grows, and fades over its life.
//
//   front::ParticlePool pool({.capacity = 1024});
//   front::Particle& p = pool.emit();   // p.life, p.velocity, p.color ... then
//   pool.step(dt);                      // once a frame: ages, moves, retires the spent ones
//
// EffectRandom is the effects' own generator: the game's Random is never drawn from here,
// so no effect can change what the game does.

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace front {

enum class ParticleBlend : uint8_t { Alpha, Additive };

struct Particle {
    Vector3 position, velocity;
    Color color{1, 1, 1, 1};
    float size = 0.1f;     // metres across at birth...
    float endSize = 0.1f;  // ...and at the end of its life
    float age = 0, life = 1;  // seconds
    float gravity = 0;     // metres per second squared, downwards
    float drag = 0;        // share of the velocity lost per second
    float stretch = 0;     // >0: drawn as a streak along its velocity, this many seconds of travel long
    ParticleBlend blend = ParticleBlend::Alpha;
    uint32_t born = 0;     // the pool's count of emits when it was handed out: the oldest has the least
};

struct ParticlePoolDef {
    int capacity = 1024;
};

class ParticlePool {
public:
    explicit ParticlePool(ParticlePoolDef def = {});

    // A particle to fill in, reset to the defaults; the oldest live one when the pool is full
    // (holds its limit).
    Particle& emit();
    // At most this many live at once, within the capacity (the quality level's budget); the
    // ones beyond it go at once. At most 0 or above the capacity: the capacity.
    void setLimit(int limit);
    int limit() const { return limit_; }
    // Ages every particle by dt seconds and moves it; those past their life are gone.
    void step(float dt);
    void clear();

    int count() const { return count_; }
    int capacity() const { return static_cast<int>(slots_.size()); }
    // Emits that took a live particle because the pool was full, since construction.
    uint64_t reused() const { return reused_; }
    const Particle* begin() const { return slots_.data(); }
    const Particle* end() const { return slots_.data() + count_; }

private:
    std::vector<Particle> slots_;  // the first count_ are live
    int count_ = 0;
    int limit_ = 0;
    uint32_t emitted_ = 0;
    uint64_t reused_ = 0;
};

// xorshift32: small, fast and the same on every machine for a seed.
class EffectRandom {
public:
    explicit EffectRandom(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    // A direction within `spread` (0 none .. 1 a hemisphere) of unit `axis`.
    Vector3 around(Vector3 axis, float spread);

private:
    uint32_t state_;
};

}  // namespace front
