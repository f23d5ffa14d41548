#pragma once
// Canvas units (origin bottom-left, y up) to window pixels (origin top-left, y down). The
// canvas has the window's shape (see engine/core/canvas.h), so both scales are the same
// but for a window whose framebuffer is not yet resized. The renderer draws with it and the
// automation reports rects with it, so what is reported is what is drawn.

#include <cmath>

namespace front {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct CanvasMap {
    float sx = 1, sy = 1;  // window pixels per canvas pixel
    float canvasH = 1;

    static CanvasMap of(float canvasW, float canvasH, int windowW, int windowH) {
        const float cw = canvasW > 1 ? canvasW : 1;
        const float ch = canvasH > 1 ? canvasH : 1;
        return {static_cast<float>(windowW) / cw, static_cast<float>(windowH) / ch, ch};
    }
    // A canvas point (y up) in the window (y down).
    float x(float canvasX) const { return canvasX * sx; }
    float y(float canvasY) const { return (canvasH - canvasY) * sy; }
};

// Each edge to its nearest pixel, halves up, and the size between the rounded edges: two
// elements that touch on the canvas still touch in pixels.
inline PixelRect roundedRect(float left, float top, float right, float bottom) {
    const auto px = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    return {px(left), px(top), px(right) - px(left), px(bottom) - px(top)};
}

}  // namespace front
