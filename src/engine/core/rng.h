#pragma once
// Seeded random numbers with our own distributions, so a seed gives the same numbers on
// every standard library.

#include <cstdint>

namespace engine {

class Rng {
public:
    explicit Rng(uint32_t seed = 0) { reseed(seed); }
    void reseed(uint32_t seed);
    uint32_t nextU32();
    // Uniform in [0, 1].
    float unit();
    float range(float lo, float hi);
    int range(int lo, int hiExclusive);

private:
    uint64_t state_[2] = {0, 0};
};

}  // namespace engine
