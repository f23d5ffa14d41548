#define GL_GLEXT_PROTOTYPES 1
#include "front/mesh_paint.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>

namespace front {

uint32_t packPaint(Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

unsigned attachPaint(const std::vector<uint32_t>& paint) {
    if (paint.empty()) {
        glDisableVertexAttribArray(kPaintAttribute);
        return 0;
    }
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(paint.size() * sizeof(uint32_t)), paint.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPaintAttribute);
    glVertexAttribPointer(kPaintAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(uint32_t), nullptr);
    return vbo;
}

const char* const kPaintVertexChunk = R"(layout(location = 7) in vec4 aPaint;
out vec4 vPaint;
)";

// a: the material's share; the rest is the vertex's own colour (glass, skin, boots). The
// material comes in linear light, as the world shader lights it; the paint, given in display
// values, goes there the same way (squared, world_textures.h).
const char* const kPaintFragmentChunk = R"(in vec4 vPaint;
vec3 paintedAlbedo(vec3 material) {
    return mix(vPaint.rgb * vPaint.rgb, material, vPaint.a);
}
)";

}  // namespace front
