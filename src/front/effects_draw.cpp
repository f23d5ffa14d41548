// Draws a list of EffectInstance quads by uploading it to a buffer and letting the vertex shader
// expand six shared corners per instance. create builds the program and records the vertex layout
// once, draw refills the buffer each time, and destroy releases both. The struct's twelve floats
// arrive as three vec4 attributes, so the struct, the attribute loop and the shader inputs must
// change together. All of it needs the GL context current, the destructor included.
#define GL_GLEXT_PROTOTYPES 1
#include "front/effects_draw.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstddef>

#include "front/gl_program.h"

namespace front {

namespace {

// kind carries shape and light in one float: 5 passes the 3.5 test, so it is additive and 5 - 4 =
// 1 leaves a streak, while 2 is a plain hole. A streak pointing straight at the eye has no cross
// product, hence the fallback to uRight. A hole needs a nonzero axis to normalize, and its helper
// vector switches once the normal is nearly vertical, where the cross product would vanish.
constexpr const char* kVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iAxisKind;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uPixel;
out vec2 vUv;
out vec4 vColor;
out float vShape;
out float vAdditive;
out float vDistance;
void main() {
    vec3 p = iPositionSize.xyz;
    // Never thinner than a pixel either side: a far tracer would flicker in and out.
    float halfSize = max(iPositionSize.w * 0.5, uPixel * length(p - uEye));
    vec3 axis = iAxisKind.xyz;
    float kind = iAxisKind.w;
    float additive = kind >= 3.5 ? 1.0 : 0.0;
    float shape = kind - 4.0 * additive;
    vec3 world;
    if (shape < 0.5) {
        world = p + (uRight * aCorner.x + uUp * aCorner.y) * halfSize;
    } else if (shape < 1.5) {
        // Head at p, tail at p + axis, as wide as the size, turned to face the eye.
        vec3 side = cross(axis, p - uEye);
        float l = length(side);
        side = l > 1e-6 ? side / l : uRight;
        world = p + axis * (0.5 - 0.5 * aCorner.y) + side * (aCorner.x * halfSize);
    } else {
        // Lying on the surface, a hair off it so the surface does not hide it.
        vec3 n = normalize(axis);
        vec3 t = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
        vec3 b = cross(n, t);
        world = p + n * 0.012 + (t * aCorner.x + b * aCorner.y) * halfSize;
    }
    vUv = aCorner;
    vColor = iColor;
    vShape = shape;
    vAdditive = additive;
    vDistance = length(world - uEye);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The output is already multiplied by alpha, as draw's blend function expects. Light writes alpha
// 0, so it adds to what is behind it, and fog fades it to black because adding the fog colour
// would brighten the scene. A disc falls off smoothly: halfway in squared radius, k = 0.5 and a is
// about 0.35.
constexpr const char* kFragment = R"(in vec2 vUv;
in vec4 vColor;
in float vShape;
in float vAdditive;
in float vDistance;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    float a;
    vec3 rgb = vColor.rgb;
    if (vShape < 0.5) {
        float k = max(1.0 - r2, 0.0);
        a = k * sqrt(k);
        rgb += vAdditive * k * k * k * vec3(0.6);  // a light's white-hot core
    } else if (vShape < 1.5) {
        float across = max(1.0 - vUv.x * vUv.x, 0.0);
        a = across * (0.25 + 0.75 * (vUv.y * 0.5 + 0.5));  // brightest at the head
    } else {
        float r = sqrt(r2);
        a = 1.0 - smoothstep(0.55, 1.0, r);
        rgb *= 0.5 + 0.5 * smoothstep(0.0, 0.6, r);  // the hole darkest in the middle
    }
    a *= vColor.a;
    if (a < 0.004) discard;
    float fog = clamp((vDistance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (vAdditive > 0.5) {
        fragColor = vec4(min(rgb, vec3(1.0)) * a * (1.0 - fog), 0.0);
    } else {
        fragColor = vec4(mix(rgb, uFogColor, fog) * a, a);
    }
}
)";

}  // namespace

EffectsDraw::~EffectsDraw() { destroy(); }

// Can be called again, for instance with another capacity, since it releases the old objects
// first. After a failure program_ is 0, which makes draw do nothing.
bool EffectsDraw::create(GlDialect dialect, int capacity, std::string* error) {
    destroy();
    program_ = linkProgram(dialect, "effects ", {kVertex}, {kFragment}, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uRight_ = glGetUniformLocation(program_, "uRight");
    uUp_ = glGetUniformLocation(program_, "uUp");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uPixel_ = glGetUniformLocation(program_, "uPixel");
    uFog_ = glGetUniformLocation(program_, "uFog");

    capacity_ = std::max(1, capacity);
    // Two triangles with corners at -1 and 1, which double as the fragment shader's coordinates: a
    // disc's edge lies at radius 1.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    GLuint vao = 0, buffers[2] = {};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    vao_ = vao, quadVbo_ = buffers[0], instanceVbo_ = buffers[1];
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call captures the buffer bound at that moment, so the quad must be bound here
    // and the instance buffer before the loop.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(EffectInstance)), nullptr, GL_STREAM_DRAW);
    // Attributes 1, 2 and 3 start at bytes 0, 16 and 32 of the 48-byte instance.
    for (int i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(EffectInstance),
                              reinterpret_cast<const void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(1 + i, 1);
    }
    glBindVertexArray(0);
    return true;
}

void EffectsDraw::destroy() {
    if (vao_) {
        GLuint vao = vao_;
        glDeleteVertexArrays(1, &vao);
    }
    const GLuint buffers[2] = {quadVbo_, instanceVbo_};
    // GL ignores the name 0, so the pair can go together even if one was not made.
    if (quadVbo_ || instanceVbo_) glDeleteBuffers(2, buffers);
    if (program_) glDeleteProgram(program_);
    program_ = vao_ = quadVbo_ = instanceVbo_ = 0;
}

// Beyond capacity the end of the list is cut; in the order Effects::fill writes, particles go
// before holes.
int EffectsDraw::draw(const std::vector<EffectInstance>& instances, const EffectsView& view) {
    if (!program_ || instances.empty()) return 0;
    const int n = std::min(static_cast<int>(instances.size()), capacity_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A fresh store each frame: the driver need not wait for last frame's draw to finish reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(EffectInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(EffectInstance)), instances.data());
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, view.viewProj);
    glUniform3f(uEye_, view.eye.x, view.eye.y, view.eye.z);
    glUniform3f(uRight_, view.right.x, view.right.y, view.right.z);
    glUniform3f(uUp_, view.up.x, view.up.y, view.up.z);
    glUniform3f(uFogColor_, view.fog.r, view.fog.g, view.fog.b);
    glUniform2f(uFog_, view.fogStart, view.fogEnd);
    glUniform1f(uPixel_, view.pixel);
    glBindVertexArray(vao_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes overlapping quads do not cut each other out; they blend in list order.
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return 1;
}

}  // namespace front
