#pragma once
// What the window draws of an object: a mesh in a material. Headless runs keep the same
// components, so scenes load and check them identically; only the window's renderer reads them.
//
// Primitive meshes, in the object's local space (the Transform's scale sizes them):
//   "box"       unit cube centred on the pivot
//   "sphere"    diameter 1, centred
//   "capsule"   height 2 along Y, radius 0.5, centred
//   "cylinder"  height 2 along Y, radius 0.5, centred
//   "plane"     10 x 10 on XZ, facing +Y
// Any other name is a mesh asset of content/assets.json (the same ones mesh colliders use).

#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/reflect.h"

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Asset };

// The primitive a mesh name stands for; Asset for every other name.
PrimitiveMesh primitiveMesh(std::string_view name);

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    const Material* material = nullptr;  // null draws in the renderer's default grey
    // Never moves once loaded (ground, buildings): drawn from one batch per material.
    // Scene field "static".
    bool isStatic = false;

    static void reflect(TypeBuilder<MeshRenderer>& t);
};
