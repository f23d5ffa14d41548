#pragma once
// The sky behind the world: one full-screen triangle at the far plane, drawn after the world
// where nothing stands, whose colour each pixel takes from its view ray (sky_table.h's
// skyColourAt: horizon to zenith, the sun's disc).

#include <string>

#include <glm/glm.hpp>

#include "front/gl_dialect.h"
#include "front/sky_table.h"

namespace front {

struct SkyView {
    glm::vec3 forward{0, 0, 1}, up{0, 1, 0};
    float tanHalfHeight = 0.577f, aspect = 16.0f / 9;
};

class SkyDome {
public:
    bool create(GlDialect dialect, std::string* log);
    void release();
    // Into the bound framebuffer where its depth is still clear (no depth written).
    void draw(const SkyView& view, Color horizon, const SkyLook& sky, Vector3 sunDirection);

private:
    unsigned program_ = 0, vao_ = 0;
    int forward_ = -1, right_ = -1, up_ = -1, tan_ = -1, horizon_ = -1, zenith_ = -1, toSun_ = -1, disc_ = -1;
};

}  // namespace front
