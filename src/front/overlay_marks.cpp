/*
 * Places the frame-rate box in canvas units, formats its text, and draws the plate and the focus
 * ring in window pixels into the draw list it is given.
 */
#include "front/overlay_marks.h"

#include <imgui.h>

#include <cstdio>

namespace front {

namespace {
// Clear of the top-left slot (50 canvas units high at the top edge) and of the screen's edge.
constexpr float kSlotHeight = 50, kMargin = 8;
constexpr float kBoxWidth = 190, kBoxHeight = 30;
}  // namespace

Rect frameRateBox(float canvasHeight) {
    // On a canvas 720 high, 720 - 50 - 8 - 30 = 632: the box spans 632 to 662, 8 below the slot's
    // edge at 670.
    return Rect{kMargin, canvasHeight - kSlotHeight - kMargin - kBoxHeight, kBoxWidth, kBoxHeight};
}

std::string frameRateText(float framesPerSecond, float frameMilliseconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms", framesPerSecond, frameMilliseconds);
    return buf;
}

void drawFocusRing(ImDrawList* dl, float minX, float minY, float maxX, float maxY, float scale) {
    // The stroke is centred on its path, so at scale 1 the ring covers about 2 to 6 pixels outside
    // the box.
    const float gap = 4 * scale, thick = 4 * scale;
    const ImU32 col = IM_COL32(kFocusRingRgb[0], kFocusRingRgb[1], kFocusRingRgb[2], 255);
    dl->AddRect(ImVec2(minX - gap, minY - gap), ImVec2(maxX + gap, maxY + gap), col, 10 * scale, 0, thick);
}

void drawFrameRate(ImDrawList* dl, float minX, float minY, float maxX, float maxY, const std::string& text,
                   ImFont* font, float fontPixels) {
    dl->AddRectFilled(ImVec2(minX, minY), ImVec2(maxX, maxY), IM_COL32(0, 0, 0, 190), 4);
    // Without a font ImGui's current one serves, so a context must be current.
    if (!font) font = ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(fontPixels, 1e9f, 0, text.c_str());
    const ImVec2 at(minX + 8, minY + (maxY - minY - size.y) / 2);
    dl->AddText(font, fontPixels, at, IM_COL32(kFrameRateRgb[0], kFrameRateRgb[1], kFrameRateRgb[2], 255), text.c_str());
}

}  // namespace front
