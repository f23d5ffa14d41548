#pragma once
// The look of the levels' skies and of each mode's sun, read from content/config/skies.json:
//
//   {"modes": {"Green": {"root": "GreenScene", "sunDirection": [x, y, z], "sunColor": [r, g, b],
//                        "skyAmbient": [r, g, b], "groundAmbient": [r, g, b]}, ...},
//    "skies": {"skybox17": {"zenith": [r, g, b], "sunDisc": 2.5}, ...}}
//
// A mode applies while its environment root (a root object of that name) is active. A sky's
// horizon is its material's colour, so fog fades into it; the dome grows to `zenith`
// overhead and shows the mode's sun as a disc `sunDisc` degrees across. A sky material with
// no entry is drawn flat in its colour, as the menus' are.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace front {

struct SunLight {
    Vector3 direction{-0.4f, -1.0f, 0.3f};  // towards which the sun shines (world)
    Color color{1, 1, 1, 1};                 // added where a face meets it, unshadowed
    Color skyAmbient{0.35f, 0.35f, 0.35f, 1};     // ambient light on a face looking straight up
    Color groundAmbient{0.35f, 0.35f, 0.35f, 1};  // ...and straight down
};

struct ModeLook {
    std::string name;  // "Green"
    std::string root;  // the environment root whose being active selects it
    SunLight sun;
};

struct SkyLook {
    Color zenith{0, 0, 0, 1};
    float sunDiscDegrees = 2.5f;
};

struct SkyTable {
    std::vector<ModeLook> modes;
    std::map<std::string, SkyLook, std::less<>> skies;
    const SkyLook* sky(std::string_view material) const;
};

// Parses the table; false with `error` naming the key and what was wrong with it.
bool parseSkyTable(std::string_view text, SkyTable& out, std::string& error);
// Reads and parses a file; false with `error` naming the file too.
bool loadSkyTable(const std::string& path, SkyTable& out, std::string& error);

// The dome's colour in the world direction `dir` (unit), as the sky shader draws it: the
// horizon colour at and below the horizon, the zenith's overhead, the sun disc towards the sun.
Color skyColourAt(Color horizon, const SkyLook& sky, Vector3 sunDirection, Vector3 dir);

}  // namespace front
