#pragma once
// The UI canvas a screen gets. Scenes are laid out for a reference screen (1280x720); a
// screen of another size or shape is matched on its height when it is wider than the
// reference and on its width when it is narrower, so the whole reference layout always fits
// and the canvas only grows in the other direction. Anchors place the UI in what it gains.

namespace engine {

struct Canvas {
    float width = 1280, height = 720;  // canvas units: the pixels of the reference layout
    float scale = 1;                    // screen pixels per canvas unit
};

inline Canvas canvasFor(int screenWidth, int screenHeight, int referenceWidth, int referenceHeight) {
    const float sw = static_cast<float>(screenWidth > 1 ? screenWidth : 1);
    const float sh = static_cast<float>(screenHeight > 1 ? screenHeight : 1);
    const float rw = static_cast<float>(referenceWidth > 1 ? referenceWidth : 1);
    const float rh = static_cast<float>(referenceHeight > 1 ? referenceHeight : 1);
    const float byWidth = sw / rw, byHeight = sh / rh;
    const float scale = byWidth < byHeight ? byWidth : byHeight;
    return {sw / scale, sh / scale, scale};
}

}  // namespace engine
