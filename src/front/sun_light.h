#pragma once
// The world shader's light: one sun with its shadow, hemisphere ambient between a sky and a
// ground colour, and linear fog into the sky's horizon. sunLightGlsl() is the chunk the world
// fragment shader starts with; SunUniforms sets what it reads.

#include "front/sky_table.h"

namespace front {

class ShadowMap;

// Declares the uniforms and vec3 hemisphereAmbient(vec3 n), float sunShadow(vec3 world,
// vec3 n), vec3 sunLight(vec3 n, vec3 world) and vec3 applyFog(vec3 colour, float distance).
const char* sunLightGlsl();

// The shadow map is read from this texture unit, clear of the ones materials use.
constexpr int kShadowTextureUnit = 5;

class SunUniforms {
public:
    void locate(unsigned program);  // once, after linking; binds the shadow sampler's unit
    void setSun(const SunLight& sun) const;
    void setFog(Color colour, float start, float end) const;
    // The map's matrix, with its texture on kShadowTextureUnit; null or inactive: unshadowed.
    void setShadow(const ShadowMap* map) const;

private:
    int lightDir_ = -1, lightColor_ = -1, skyAmbient_ = -1, groundAmbient_ = -1;
    int fogColor_ = -1, fog_ = -1;
    int shadowMatrix_ = -1, shadowMap_ = -1, shadowTexel_ = -1, shadowOffset_ = -1;
};

}  // namespace front
