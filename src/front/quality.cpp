#include "front/quality.h"

namespace front {

const char* qualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "low";
        case Quality::Medium: return "medium";
        case Quality::High: return "high";
    }
    return "?";
}

std::optional<Quality> parseQuality(std::string_view name) {
    if (name == "low") return Quality::Low;
    if (name == "medium") return Quality::Medium;
    if (name == "high") return Quality::High;
    return std::nullopt;
}

// Measured on a software rasterizer at 1280 x 720, a 2048 map cost as much as the rest of the
// frame; 1024 over 45 m keeps a box's shadow edge within a texel of 9 cm.
int shadowMapSize(Quality q) { return q == Quality::High ? 1024 : q == Quality::Medium ? 512 : 0; }

// 4x costs about as much as the frame without it there too: medium does without.
int msaaSamples(Quality q) { return q == Quality::High ? 4 : 0; }

float shadowDistance(Quality q) { return q == Quality::High ? 45.0f : 30.0f; }

// High keeps the effects' whole pool. Below it the oldest particles go first when a burst
// needs room, so smoke and dust thin out while fresh impacts still show.
int particleBudget(Quality q) { return q == Quality::High ? 1536 : q == Quality::Medium ? 768 : 320; }

}  // namespace front
