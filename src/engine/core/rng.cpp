#include "engine/core/rng.h"

#include "engine/core/core.h"
#include "platform/random.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Rng::reseed(uint32_t seed) {
    uint64_t x = seed;
    state_[0] = splitmix(x);
    state_[1] = splitmix(x);
}

// xorshift128+: small, fast and fully specified.
uint32_t Rng::nextU32() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

float Rng::unit() {
    // 24 bits over [0, 2^24] inclusive so both ends can come up.
    const uint32_t v = nextU32() % ((1u << 24) + 1);
    return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Rng::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

int Rng::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // In 64 bits: the span of the widest range does not fit an int.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(hiExclusive) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(nextU32() % span));
}

}  // namespace engine

namespace {
engine::Rng& rng() { return engine::Core::current().random; }
}  // namespace

void Random::InitState(uint32_t seed) { rng().reseed(seed); }
float Random::value() { return rng().unit(); }
float Random::Range(float minInclusive, float maxInclusive) { return rng().range(minInclusive, maxInclusive); }
int Random::Range(int minInclusive, int maxExclusive) { return rng().range(minInclusive, maxExclusive); }
