#pragma once
// How much of the look a phone can afford: shadows, multisampling and particles, turned down
// together for weaker devices. Chosen by --quality and the settings; Renderer::setQuality
// applies it at once.

#include <optional>
#include <string_view>

namespace front {

enum class Quality { Low, Medium, High };

const char* qualityName(Quality q);                       // "low", "medium", "high"
std::optional<Quality> parseQuality(std::string_view name);  // nullopt for anything else

// Texels on a side of the sun's shadow map; 0: no shadows.
int shadowMapSize(Quality q);
// Samples a pixel of the 3D scene takes; 0: no multisampling.
int msaaSamples(Quality q);
// Metres of the view, from the eye, that the shadow map covers.
float shadowDistance(Quality q);
// Particles alive at once that the effects may keep.
int particleBudget(Quality q);

}  // namespace front
