// Supplies the GLSL that lights, shadows and fogs the world, and sets the uniforms that code
// reads. SunUniforms::locate() must run first, on the linked program that contains the chunk. The
// setters write to whichever program is current, so the caller has to make that same program
// current before calling them. uShadowTexel doubles as the shadow switch: at 0 the shader skips
// the map altogether.
#define GL_GLEXT_PROTOTYPES 1
#include "front/sun_light.h"

#include <GL/glcorearb.h>

#include <glm/gtc/type_ptr.hpp>

#include "front/shadow_map.h"

namespace front {

// The chunk calls displayToLinear, so that function must be declared ahead of it in the assembled
// shader. Ambient follows the normal's y: 1 gives the sky colour, -1 the ground's, 0 an even mix.
// Shadows reach full strength 0.05 of the map's width in from its border; at 0.02 they have 0.4 of
// it. Faces turned from the sun skip the shadow lookup, since their sun term is zero anyway. With
// fog from 20 to 100, a point at distance 60 is half fogged.
const char* sunLightGlsl() {
    return R"(uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;   // one texel in map coordinates; 0: no shadow map
uniform float uShadowOffset;  // metres along the normal, against self-shadowing acne
vec3 hemisphereAmbient(vec3 n) {
    return mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
}
float sunShadow(vec3 world, vec3 n) {
    if (uShadowTexel <= 0.0) return 1.0;
    vec3 c = (uShadowMatrix * vec4(world + n * uShadowOffset, 1.0)).xyz;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // One compare with linear filtering: the driver's 2x2 filter softens the edge a texel wide.
    float s = texture(uShadowMap, c);
    // Fade out towards the map's edge, so its end shows as no line on the ground.
    vec2 edge = min(c.xy, 1.0 - c.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, s, fade);
}
// In linear light: the table's colours are display values (displayToLinear, world_textures.h).
vec3 sunLight(vec3 n, vec3 world) {
    float facing = max(dot(n, -uLightDir), 0.0);
    float shadow = facing > 0.0 ? sunShadow(world, n) : 1.0;
    return displayToLinear(hemisphereAmbient(n)) + facing * shadow * displayToLinear(uLightColor);
}
vec3 applyFog(vec3 colour, float distance) {
    float fog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    return mix(colour, displayToLinear(uFogColor), fog);
}
)";
}

void SunUniforms::locate(unsigned program) {
    const GLuint p = program;
    lightDir_ = glGetUniformLocation(p, "uLightDir");
    lightColor_ = glGetUniformLocation(p, "uLightColor");
    skyAmbient_ = glGetUniformLocation(p, "uSkyAmbient");
    groundAmbient_ = glGetUniformLocation(p, "uGroundAmbient");
    fogColor_ = glGetUniformLocation(p, "uFogColor");
    fog_ = glGetUniformLocation(p, "uFog");
    shadowMatrix_ = glGetUniformLocation(p, "uShadowMatrix");
    shadowMap_ = glGetUniformLocation(p, "uShadowMap");
    shadowTexel_ = glGetUniformLocation(p, "uShadowTexel");
    shadowOffset_ = glGetUniformLocation(p, "uShadowOffset");
    // glUniform writes to the current program, so this one is made current briefly and the
    // caller's is put back.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(p);
    // Set even if no shadow map is ever used: samplers default to unit 0, and GL refuses to draw
    // when samplers of different types share a unit.
    glUniform1i(shadowMap_, kShadowTextureUnit);
    glUniform1f(shadowTexel_, 0);
    glUseProgram(static_cast<GLuint>(previous));
}

void SunUniforms::setSun(const SunLight& sun) const {
    // The shader takes the dot product of this with the normal as the light's strength, so it must
    // have unit length.
    const Vector3 d = sun.direction.normalized();
    glUniform3f(lightDir_, d.x, d.y, d.z);
    glUniform3f(lightColor_, sun.color.r, sun.color.g, sun.color.b);
    glUniform3f(skyAmbient_, sun.skyAmbient.r, sun.skyAmbient.g, sun.skyAmbient.b);
    glUniform3f(groundAmbient_, sun.groundAmbient.r, sun.groundAmbient.g, sun.groundAmbient.b);
}

void SunUniforms::setFog(Color colour, float start, float end) const {
    glUniform3f(fogColor_, colour.r, colour.g, colour.b);
    glUniform2f(fog_, start, end);
}

void SunUniforms::setShadow(const ShadowMap* map) const {
    if (!map || !map->active()) {
        // The matrix and offset may keep old values, because the shader returns before reading
        // them.
        glUniform1f(shadowTexel_, 0);
        return;
    }
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, map->texture());
    // Back to unit 0, so that later texture binds do not displace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(shadowMatrix_, 1, GL_FALSE, glm::value_ptr(map->matrix()));
    glUniform1f(shadowTexel_, 1.0f / static_cast<float>(map->size()));
    // One and a half texels in world units: texels of 0.05 m move the lookup 0.075 m along the
    // normal. The offset therefore grows with a coarser map.
    glUniform1f(shadowOffset_, map->texelMetres() * 1.5f);
}

}  // namespace front
