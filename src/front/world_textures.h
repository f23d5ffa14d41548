#pragma once
// The world's surface textures (engine/scene/surface_textures.h names them), made at start
// from seeded noise: ours, deterministic, and quick enough to make on every start instead of
// shipping pictures. One texture array with mipmaps and, where the driver has it, anisotropic
// filtering. Its layers hold display values, decoded to linear light in the shader with a
// gamma of 2, not as GL_SRGB8_ALPHA8: llvmpipe's sRGB decode cost 8.5 ms of a 1280 x 720
// frame of lv-8, a square costs next to nothing. The world shader's surfaceAlbedo() (kSurfaceAlbedoGlsl) maps a
// layer in world space (the static batch) or scaled object space (moved objects), along the
// face's main axis, so a stretched box is not smeared, and gives the ground materials a
// finer detail sample and a coarser one so they read near and far.
//
// An instance's colour carries its material's layer in its alpha (materials are opaque):
// alpha >= 0 is a plain colour, -1 - layer a textured one tinted by the colour.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/assets.h"

namespace front {

constexpr int kWorldTextureSize = 256;
constexpr uint32_t kWorldTextureSeed = 0x5eed7e57u;

// The pixels of every layer, top row first, RGBA in display values (gamma 2).
struct WorldTexturePixels {
    int size = 0;
    int layers = 0;
    std::vector<uint8_t> rgba;                    // layers * size * size * 4
    std::vector<std::array<float, 3>> meanLinear;  // each layer's mean colour in linear light
};

// Every surface texture, in kSurfaceTextures' order; the same seed gives the same bytes.
WorldTexturePixels makeWorldTextures(uint32_t seed, int size = kWorldTextureSize);

// The metres one tile of a layer covers on the world (out of range: 0).
float worldTextureMetres(int layer);

// How a material's colour goes into an instance: its tint, with its layer in the alpha.
Color surfaceColor(const Material* material, Color fallback);

// The world fragment shader's albedo: vec3 surfaceAlbedo(vec4 colour, vec3 surfacePos,
// vec3 surfaceNormal), in linear light; and the curves displayToLinear/linearToDisplay.
extern const char* const kSurfaceAlbedoGlsl;

// The GL side: the array texture and its uniforms in the world program.
class WorldTextures {
public:
    // Uploads the renderer's set (kWorldTextureSeed, made once a process) and sets the
    // program's sampler and layer table; the program is left in use.
    void create(unsigned program);
    void bind() const;  // before the world's draws
    void destroy();
    uint64_t memoryBytes() const { return bytes_; }  // all layers and their mip levels
    float anisotropy() const { return anisotropy_; }  // 1: the driver has no anisotropic filtering

private:
    unsigned texture_ = 0;
    uint64_t bytes_ = 0;
    float anisotropy_ = 1;
};

}  // namespace front
