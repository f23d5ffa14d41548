// Keeps an offscreen multisampled colour and depth framebuffer and averages it into a
// single-sampled one. A zero fbo_ means the target is off, and resolve() then does nothing.
// setup() may be called repeatedly, as it rebuilds only on a changed size or sample count.
#define GL_GLEXT_PROTOTYPES 1
#include "front/msaa_target.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdlib>

namespace front {

int multisampleLimit() {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int limit = static_cast<int>(most);
    if (const char* cap = std::getenv("COMMANDO_MAX_SAMPLES"); cap && *cap) {
        char* end = nullptr;
        const long n = std::strtol(cap, &end, 10);
        // The whole text must be a number: "4" caps a limit of 8 to 4, while "4x" and "-1" are
        // ignored. The bound of 64 keeps the long within int before the cast.
        if (*end == '\0' && n >= 0) limit = std::min(limit, static_cast<int>(std::min(n, 64L)));
    }
    return limit <= 1 ? 0 : limit;
}

void MsaaTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    samples_ = 0;
}

bool MsaaTarget::setup(int width, int height, int samples, std::string* error) {
    // Capped before the comparison below, so asking for 8 under a limit of 4 matches the stored 4
    // and rebuilds nothing.
    samples = std::min(samples, multisampleLimit());
    if (samples <= 1) {
        release();
        return true;
    }
    if (fbo_ && samples == samples_ && width == width_ && height == height_) return true;
    release();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth alone: nothing draws with a stencil, and a packed stencil cost llvmpipe 3 to 4 ms
    // of a 4x 1280 x 720 frame of lv-8 in reading and writing back what it leaves alone.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Clears the members only; the local sample count still serves the message.
        release();
        if (error) *error = std::to_string(samples) + "x multisampling: framebuffer incomplete (" + std::to_string(status) + ")";
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void MsaaTarget::resolve(unsigned target) const {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Both rectangles are the same size, as a multisample blit requires.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves reading and drawing both on the target, ready for what is drawn next.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

}  // namespace front
