#pragma once
// Assets that scenes name. They are declared in content/assets.json and live for the run.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

struct Material {
    std::string name;
    Color color;               // the colour, or the tint of its texture
    std::string texture;       // a surface texture's name ("grass"); empty: the colour alone
    int textureIndex = -1;     // that texture's place in the renderer's set, set at load
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    std::string file;  // the WAV file it was read from, for a device that plays it
};

// A static triangle mesh (level geometry for mesh colliders), in the object's local space.
struct MeshAsset {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;  // three vertex indexes per triangle
};
