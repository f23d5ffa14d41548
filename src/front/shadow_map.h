#pragma once
// The sun's shadow map: a depth texture seen from the sun, fitted round the first metres of
// the view. Its box is the bounding sphere of that slice of the view, so it keeps its size
// as the view turns, and its centre moves in whole texels, so shadow edges hold still.
// Sampled with depth compares (sampler2DShadow), as GL 3.3 core and ES 3.0 both have them.

#include <string>

#include <glm/glm.hpp>

#include "platform/math.h"

namespace front {

struct ViewSlice {
    glm::vec3 eye{0}, forward{0, 0, 1}, up{0, 1, 0};
    float fovYDegrees = 60, aspect = 16.0f / 9, nearPlane = 0.1f;
    float distance = 60;  // metres of the view the map covers
};

// The fragment shader of the depth pass (the world's vertex shader draws it).
const char* shadowDepthFragmentGlsl();

class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();  // the GL objects must go while the context is current: call release() first

    // texels on a side; 0 frees the map (no shadows). False, with `error`, when the driver
    // refuses the framebuffer; the map is then off.
    bool setSize(int texels, std::string* error = nullptr);
    void release();
    bool active() const { return size_ > 0; }
    int size() const { return size_; }
    unsigned texture() const { return texture_; }

    // Places the map for this view and sun (`sunDirection`: towards which it shines).
    void fit(const ViewSlice& view, Vector3 sunDirection);
    // World to the map's coordinates: x, y in 0..1 across it, z the depth it compares.
    const glm::mat4& matrix() const { return matrix_; }
    // The sun's clip space the depth pass draws with.
    const glm::mat4& lightViewProj() const { return lightViewProj_; }
    float texelMetres() const { return texelMetres_; }

    // Binds the map's framebuffer and viewport and clears it; end() puts the caller's back.
    void begin();
    void end(unsigned framebuffer, int width, int height);

private:
    int size_ = 0;
    unsigned texture_ = 0, fbo_ = 0;
    glm::mat4 matrix_{1}, lightViewProj_{1};
    float texelMetres_ = 0;
};

}  // namespace front
