// Paints the sky with one oversized triangle whose corners the vertex shader derives from
// gl_VertexID, so there is no vertex buffer to fill. create() links the shaders and stores the
// uniform locations, draw() turns the view and the sun into those uniforms and issues the
// triangle, and release() deletes the GL objects. draw() does nothing until create() has
// succeeded. It relies on the world's depth already being in the bound framebuffer, and it leaves
// depth writes on and the depth test at GL_LESS, whatever they were before.
#define GL_GLEXT_PROTOTYPES 1
#include "front/sky_dome.h"

#include <GL/glcorearb.h>

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "front/gl_program.h"

namespace front {

namespace {

// At the far plane: drawn after the world, only where the depth test finds nothing in front.
// The view ray grows linearly across the screen, so the corners' rays interpolate exactly.
constexpr const char* kSkyVertex = R"(uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;  // tangents of half the view's width and height
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + uRight * (p.x * uTan.x) + uUp * (p.y * uTan.y);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Mirrors skyColourAt in sky_table.cpp.
constexpr const char* kSkyFragment = R"(in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToSun;
uniform vec2 uDisc;  // cosines of the disc's edge and of where it is full
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    vec3 c = mix(uHorizon, uZenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    float toSun = dot(dir, uToSun);
    float disc = smoothstep(uDisc.x, uDisc.y, toSun);
    float glow = 0.25 * pow(max(toSun, 0.0), 64.0);
    fragColor = vec4(mix(c, vec3(1.0), max(disc, glow)), 1.0);
}
)";

}  // namespace

bool SkyDome::create(GlDialect dialect, std::string* log) {
    program_ = linkProgram(dialect, "sky ", {kSkyVertex}, {kSkyFragment}, log);
    if (!program_) return false;
    forward_ = glGetUniformLocation(program_, "uForward");
    right_ = glGetUniformLocation(program_, "uRight");
    up_ = glGetUniformLocation(program_, "uUp");
    tan_ = glGetUniformLocation(program_, "uTan");
    horizon_ = glGetUniformLocation(program_, "uHorizon");
    zenith_ = glGetUniformLocation(program_, "uZenith");
    toSun_ = glGetUniformLocation(program_, "uToSun");
    disc_ = glGetUniformLocation(program_, "uDisc");
    glGenVertexArrays(1, &vao_);  // the core profile draws nothing without one
    return true;
}

// Zeroing the names makes a second call harmless and turns later draw() calls into no-ops.
void SkyDome::release() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

void SkyDome::draw(const SkyView& view, Color horizon, const SkyLook& sky, Vector3 sunDirection) {
    if (!program_) return;
    const Vector3 toSun = -sunDirection.normalized();
    const float half = glm::radians(sky.sunDiscDegrees * 0.5f);
    const glm::vec3 f = glm::normalize(view.forward);
    // With up (0, 1, 0) and forward (0, 0, 1) this gives (1, 0, 0). View up must not be parallel
    // to forward, or the cross product is zero and cannot be normalised.
    const glm::vec3 r = glm::normalize(glm::cross(view.up, f));  // left-handed, as the view
    const glm::vec3 u = glm::cross(f, r);
    glUseProgram(program_);
    glUniform3f(forward_, f.x, f.y, f.z);
    glUniform3f(right_, r.x, r.y, r.z);
    glUniform3f(up_, u.x, u.y, u.z);
    glUniform2f(tan_, view.tanHalfHeight * view.aspect, view.tanHalfHeight);
    glUniform3f(horizon_, horizon.r, horizon.g, horizon.b);
    glUniform3f(zenith_, sky.zenith.r, sky.zenith.g, sky.zenith.b);
    glUniform3f(toSun_, toSun.x, toSun.y, toSun.z);
    // Cosines fall as the angle grows, so the rim's value is the smaller one and smoothstep rises
    // inwards. A disc of 2.5 degrees fades in from 1.25 degrees off the sun's centre and is full
    // at 1.0.
    glUniform2f(disc_, std::cos(half), std::cos(half * 0.8f));
    // The triangle lies at depth 1.0 exactly, equal to a depth buffer cleared to 1, so GL_LESS
    // would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The mask also governs glClear, so leaving it off would keep the next frame's depth from
    // being cleared.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

}  // namespace front
