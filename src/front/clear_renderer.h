#pragma once
// Stands in for the scene renderer until it lands: the frame is the scene's sky colour.
// Same calls as the renderer (create, resize, drawFrame, readPixels), so the window changes
// one type name when the real one arrives.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace front {

class ClearRenderer {
public:
    // Needs a current GL context; false with the reason otherwise.
    bool create(int width, int height, std::string* error = nullptr);
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void drawFrame(engine::Runtime& rt);
    // The framebuffer as RGBA bytes, top row first; width*height*4.
    void readPixels(std::vector<uint8_t>& rgba) const;

private:
    int width_ = 0, height_ = 0;
};

}  // namespace front
