#pragma once
// Anchors at work: the UI of a scene is laid out for the reference screen; on a canvas that
// is wider or taller, each top-level rectangle moves (or stretches) by its anchors' share of
// what the canvas gained. Scenes are anchored as they are built, and the whole world again
// whenever the screen changes size.

#include "platform/math.h"

class RectTransform;
class Transform;

namespace engine {

class Core;
class World;

// What the canvas has gained over the reference layout.
Vector2 canvasGrowth(const Core& core);

// A rectangle with no rectangle above it: the one its anchors place.
bool isTopLevelRect(const RectTransform& rect);

struct AnchorMove {
    Vector2 position;  // world units the position moves
    Vector2 size;      // what the size (before scale) gains
};
// Where a canvas that grew by `growth` puts the rectangle, by its anchors.
AnchorMove anchorMove(const RectTransform& rect, Vector2 growth);

// Anchors the top-level rectangles under root (root itself included) for a growth.
void anchorTree(Transform& root, Vector2 growth);
// Every object of the world, survivors of scene loads included.
void anchorWorld(World& world, Vector2 growth);

}  // namespace engine
