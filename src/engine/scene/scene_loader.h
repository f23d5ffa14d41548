#pragma once
// Scene files. parse() reads and checks a whole file against the type registry and the
// assets; instantiate() builds a checked scene into the world and cannot fail.
//
// File shape:
//   {"sky": "skybox17",
//    "objects": [
//      {"name": "Gamecontroller", "tag": "Untagged", "layer": 0, "active": true,
//       "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//       "components": [{"type": "Gamecontroller", "enabled": true,
//                       "fields": {"GreenScene": "GreenScene", "skybox17": "skybox17"}}],
//       "children": [ ... ]}]}
// References name objects by '/'-separated path from a root of the same file; assets by
// name. A broken file is refused with one message naming the file, the object path and
// the field.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"
#include "platform/reflect.h"

namespace engine {

class AssetsDb;
class World;

struct ComponentDesc {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position, rotation, scale = Vector3::one();
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct SceneDesc {
    std::string file;
    const Material* sky = nullptr;
    std::vector<ObjectDesc> roots;
};

class SceneLoader {
public:
    static bool parse(const std::string& file, const AssetsDb& assets, SceneDesc& out, std::string* error);
    // The file's whole text, or false with "FILE: " and why it could not be read.
    static bool read(const std::string& file, std::string& text, std::string* error);
    static bool parseText(const std::string& file, const std::string& text, const AssetsDb& assets, SceneDesc& out,
                          std::string* error);
    static void instantiate(const SceneDesc& desc, World& world);
};

}  // namespace engine
