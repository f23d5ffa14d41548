#pragma once
// Draws the effects' quads (effects.h) into the bound framebuffer in one instanced draw:
// premultiplied alpha, so blended smoke and added light share the draw (light writes no
// coverage), depth-tested against the world but writing no depth, fogged as the world is.
// No GL type appears here.

#include <string>
#include <vector>

#include "front/effects.h"
#include "front/gl_dialect.h"

namespace front {

struct EffectsView {
    const float* viewProj = nullptr;  // column-major 4x4
    Vector3 eye, right, up;           // the camera's, for the discs to face it
    Color fog;
    float fogStart = 0, fogEnd = 1;
    float pixel = 0;  // a pixel's width over its distance from the eye, at the middle of the view
};

class EffectsDraw {
public:
    EffectsDraw() = default;
    ~EffectsDraw();
    EffectsDraw(const EffectsDraw&) = delete;
    EffectsDraw& operator=(const EffectsDraw&) = delete;

    // In the current context; false and the reason in `error` when the shader fails.
    bool create(GlDialect dialect, int capacity, std::string* error);
    void destroy();
    // One draw of `instances` (at most the created capacity; the rest is left out); the
    // number of draw calls made (0 or 1). Leaves blending off and depth writes on.
    int draw(const std::vector<EffectInstance>& instances, const EffectsView& view);

private:
    unsigned program_ = 0, vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    int capacity_ = 0;
    int uViewProj_ = -1, uEye_ = -1, uRight_ = -1, uUp_ = -1, uFogColor_ = -1, uFog_ = -1, uPixel_ = -1;
};

}  // namespace front
