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

int shadowMapSize(Quality q) { return q == Quality::High ? 2048 : q == Quality::Medium ? 1024 : 0; }

// Medium keeps 2x: the edges of boxes against the sky shimmer most without it.
int msaaSamples(Quality q) { return q == Quality::High ? 4 : q == Quality::Medium ? 2 : 0; }

float shadowDistance(Quality q) { return q == Quality::High ? 60.0f : 40.0f; }

int particleBudget(Quality q) { return q == Quality::High ? 512 : q == Quality::Medium ? 256 : 96; }

}  // namespace front
