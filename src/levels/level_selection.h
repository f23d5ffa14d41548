#pragma once
// The level selection screen's class-wide choice of mode and level. Each holds the chosen
// level (1 to 8) of its mode, 0 when none; they keep their values across scene loads.

#include <cstdint>

class LevelSelection {
public:
    static inline int32_t Gareen = 0;
    static inline int32_t snow = 0;
    static inline int32_t desert = 0;
};
