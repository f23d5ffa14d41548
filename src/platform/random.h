#pragma once
// Seeded uniform random numbers; the same seed gives the same run.

#include <cstdint>

namespace Random {
void InitState(uint32_t seed);
// Uniform in [0, 1].
float value();
// Uniform float in the closed interval [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
}  // namespace Random
