#pragma once
// The 3D scene's multisampled target: colour and depth renderbuffers of N samples, resolved
// (a blit) into the single-sampled frame the UI is drawn on. GL 3.3 core and ES 3.0 alike.

#include <string>

namespace front {

// The samples a multisampled target may take: the driver's GL_MAX_SAMPLES, capped by the
// environment's COMMANDO_MAX_SAMPLES where that is a number (0 or 1: none). A driver whose
// multisampling fails, as llvmpipe's generated code does under qemu-user on aarch64, then
// draws everything single-sampled.
int multisampleLimit();

class MsaaTarget {
public:
    // samples <= 1 frees it. Asks no more than multisampleLimit(); false, with
    // `error`, when the framebuffer is refused (the target is then off).
    bool setup(int width, int height, int samples, std::string* error = nullptr);
    void release();
    bool active() const { return fbo_ != 0; }
    unsigned framebuffer() const { return fbo_; }
    int samples() const { return samples_; }
    // The samples averaged into `target`'s colour (0: the window's).
    void resolve(unsigned target) const;

private:
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace front
