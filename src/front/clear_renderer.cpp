/*
 * Fills the window with a single colour each frame and can read the framebuffer back. resize()
 * only stores the size; drawFrame() applies it as the viewport and readPixels() takes its buffer
 * size from it.
 */
#include "front/clear_renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstring>

#include "engine/runtime.h"

namespace front {

bool ClearRenderer::create(int width, int height, std::string* error) {
    // glGetString returns null when no context is current.
    if (!glGetString(GL_VERSION)) {
        if (error) *error = "no current OpenGL context";
        return false;
    }
    resize(width, height);
    return true;
}

void ClearRenderer::resize(int width, int height) {
    width_ = width;
    height_ = height;
}

void ClearRenderer::drawFrame(engine::Runtime& rt) {
    Color sky(0.1f, 0.1f, 0.12f, 1);
    if (const Material* m = rt.scenes.sky()) sky = m->color;
    glViewport(0, 0, width_, height_);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ClearRenderer::readPixels(std::vector<uint8_t>& rgba) const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    rgba.assign(row * static_cast<std::size_t>(height_), 0);
    if (rgba.empty()) return;
    // Rows must arrive without padding to match row: at an alignment of 8, a 3-pixel row would
    // take 16 bytes, not 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace front
