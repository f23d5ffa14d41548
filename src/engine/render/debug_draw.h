#pragma once
// The per-game store behind platform/debug_draw.h, and the step that fills it.

#include <vector>

#include "platform/debug_draw.h"

namespace engine {

class World;

class DebugDrawList {
public:
    bool enabled = false;
    std::vector<DebugDraw::Line> lines;
    std::vector<DebugDraw::Sphere> spheres;

    void clear() {
        lines.clear();
        spheres.clear();
    }
    // Clears the lists and calls OnDrawGizmos of every enabled component on an active
    // object, roots in order, depth first. Does nothing while switched off.
    void record(World& world);
};

}  // namespace engine
