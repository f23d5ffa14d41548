#pragma once
// The sky behind the world: one full-screen triangle at the far plane whose colour each
// pixel takes from its view ray (sky_table.h's skyColourAt: horizon to zenith, the sun's disc).

#include <string>

#include <glm/glm.hpp>

#include "front/gl_dialect.h"
#include "front/sky_table.h"

namespace front {

class SkyDome {
public:
    bool create(GlDialect dialect, std::string* log);
    void release();
    // Into the bound framebuffer, under everything drawn after it (no depth written).
    void draw(const glm::mat4& viewProj, Color horizon, const SkyLook& sky, Vector3 sunDirection);

private:
    unsigned program_ = 0, vao_ = 0;
    int invViewProj_ = -1, horizon_ = -1, zenith_ = -1, toSun_ = -1, disc_ = -1;
};

}  // namespace front
