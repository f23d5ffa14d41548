#pragma once
// Two marks the window draws over the whole frame: the pad's focus ring round the button it
// would press, and the frame-rate display. The frame-rate box lies on the left edge just below
// the top-left banner slot: every corner of the screen is some scene's banner slot
// (content/config/banner_slots.json), and this spot is no scene's.

#include <string>

#include "platform/math.h"

struct ImDrawList;
struct ImFont;

namespace front {

// The frame-rate display's box on a canvas of that height (canvas units, origin bottom-left).
Rect frameRateBox(float canvasHeight);
// "60 fps  16.7 ms": frames a second and the frame's milliseconds, as the display shows them.
std::string frameRateText(float framesPerSecond, float frameMilliseconds);

// In window pixels (y down): a ring just outside the box, `scale` pixels per canvas unit.
void drawFocusRing(ImDrawList* dl, float minX, float minY, float maxX, float maxY, float scale);
// The display's plate and text; `text` as frameRateText gives it.
void drawFrameRate(ImDrawList* dl, float minX, float minY, float maxX, float maxY, const std::string& text,
                   ImFont* font, float fontPixels);

// The ring's colour: a cyan that stands out on the screens' orange buttons and dark backdrops.
inline constexpr unsigned char kFocusRingRgb[3] = {0, 230, 255};
// The frame-rate display's text colour.
inline constexpr unsigned char kFrameRateRgb[3] = {120, 255, 120};

}  // namespace front
