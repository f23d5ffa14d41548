#define GL_GLEXT_PROTOTYPES 1
#include "front/shadow_map.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "front/gl_state.h"

namespace front {

namespace {
// Casters this far beyond the slice towards the sun still throw their shadow into it.
constexpr float kCasterReach = 120;
}  // namespace

ShadowMap::~ShadowMap() = default;

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::setSize(int texels, std::string* error) {
    if (texels == size_ && (texels == 0 || texture_)) return true;
    release();
    if (texels <= 0) return true;
    GLint previousFbo = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear with compares: each lookup is already a 2x2 filtered test.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        if (error) *error = "shadow map of " + std::to_string(texels) + " texels: framebuffer incomplete (" + std::to_string(status) + ")";
        return false;
    }
    size_ = texels;
    return true;
}

void ShadowMap::fit(const ViewSlice& v, Vector3 sunDirection) {
    if (!active()) return;
    // The slice's bounding sphere: its centre on the view axis where the near and far
    // corners are equally far, so the radius depends on the lens alone, never on the turn.
    const float tanY = std::tan(glm::radians(v.fovYDegrees) * 0.5f);
    const float k2 = tanY * tanY * (1 + v.aspect * v.aspect);  // squared corner spread per metre
    const float n = v.nearPlane, f = std::max(v.distance, n + 1);
    float c = 0.5f * (n + f) * (1 + k2);
    c = std::min(c, f);
    const float radius = std::sqrt((f - c) * (f - c) + f * f * k2);
    const glm::vec3 centre = v.eye + glm::normalize(v.forward) * c;

    glm::vec3 dir = glm::normalize(glm::vec3(sunDirection.x, sunDirection.y, sunDirection.z));
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), dir, up);
    glm::vec3 ls = glm::vec3(lightView * glm::vec4(centre, 1));
    // Whole texels: the same world point lands on the same texel from frame to frame.
    const float texel = 2 * radius / static_cast<float>(size_);
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    const glm::mat4 proj =
        glm::orthoLH_NO(ls.x - radius, ls.x + radius, ls.y - radius, ls.y + radius, ls.z - radius - kCasterReach, ls.z + radius);
    lightViewProj_ = proj * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    matrix_ = bias * lightViewProj_;
    texelMetres_ = texel;
}

void ShadowMap::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    useOpaqueDepthState();  // the pass may be the first GL work of the frame
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled: faces the sun grazes need more than a flat ground.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
}

void ShadowMap::end(unsigned framebuffer, int width, int height) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

}  // namespace front

namespace front {

// The depth pass writes depth alone.
const char* shadowDepthFragmentGlsl() { return "void main() {}\n"; }

}  // namespace front
