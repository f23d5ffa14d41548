#pragma once
// The HUD's radar scope: a round map of the enemies around the player, the player at its
// centre and the player's heading up. The blips are placed first (no GL, so tests read
// them), then drawn into the box of the radar's rect.
//
//   front::radarBlips(radar, rt.assets, blips);     // once a frame, while the radar is on
//   front::drawRadar(drawList, box, blips);          // framebuffer pixels, y down
//
// Blips come from Radar::blips(), which holds only enemies within its range: one beyond the
// range is not drawn at all, and none is clamped to the rim.

#include <vector>

#include "platform/math.h"

struct ImDrawList;
class Radar;

namespace engine {
class AssetsDb;
}

namespace front {

struct RadarBlip {
    // Offset from the centre as a fraction of the range, in the player's frame: `right`
    // positive to the player's right, `ahead` positive in front. Never longer than 1.
    float right = 0, ahead = 0;
    Color color;  // the jacket colour of the enemy's faction ("faction1".."faction3")
};

// Fills `out` with this frame's blips of `radar` (cleared first). Nothing when the radar
// has no centre or is switched off. An enemy whose faction has no material is red.
void radarBlips(const Radar& radar, const engine::AssetsDb& assets, std::vector<RadarBlip>& out);

struct RadarBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // framebuffer pixels, y down
};

// The scope in the largest circle the box holds: a dark disc with a rim and range marks,
// the player as an arrow pointing up at its centre, and a dot per blip. A blip at the full
// range sits just inside the rim.
void drawRadar(ImDrawList* dl, RadarBox box, const std::vector<RadarBlip>& blips);

// Where drawRadar puts a blip's centre, and the radius of its dot.
struct RadarPoint {
    float x = 0, y = 0, dotRadius = 0;
};
RadarPoint radarPoint(RadarBox box, const RadarBlip& blip);

}  // namespace front
