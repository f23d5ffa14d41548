#pragma once
// The names of the world's surface textures, which the renderer makes at start from seeded
// noise (front/world_textures.h). A material of assets.json may name one ("texture": "grass");
// its colour then tints it. Kept here so that loading the assets refuses an unknown name.

#include <array>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 14> kSurfaceTextures = {
    "grass", "snow", "sand", "dirtPath", "concrete", "brick", "planks",
    "corrugatedMetal", "crate", "sandbag", "camouflage", "bark", "leaves", "rock"};

// Its index in kSurfaceTextures; -1 for a name that is not there.
inline int surfaceTextureIndex(std::string_view name) {
    for (std::size_t i = 0; i < kSurfaceTextures.size(); ++i) {
        if (kSurfaceTextures[i] == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
