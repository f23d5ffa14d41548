#pragma once
// Assets that scenes name, from content/assets.json:
//   {"materials": {"skybox17": {"color": [r,g,b,a]}, "grass": {"color": [...], "texture": "grass"}, ...},
//    "clips": {"click": {"file": "sounds/click.wav"}, ...},
//    "meshes": {"yard": {"file": "meshes/yard.json"}, ...}}
// A clip's file is relative to assets.json; its length comes from the WAV header.
// A mesh file (or an inline mesh entry) holds {"vertices": [[x,y,z], ...], "triangles": [i, ...]},
// and for drawing optionally "colors": [[r,g,b,a], ...], one per vertex (MeshAsset::colors).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace engine {

// Length in seconds of a PCM WAV file; false with the reason when it is missing or broken.
bool readWavLength(const std::string& file, float* seconds, std::string* why);

class AssetsDb {
public:
    // The current game's assets; null (OrNull) outside a running game.
    static AssetsDb& current();
    static AssetsDb* currentOrNull();

    // Replaces the assets with those of the file; on failure keeps none and says why.
    bool load(const std::string& path, std::string* error);
    const Material* material(std::string_view name) const;
    const AudioClip* clip(std::string_view name) const;
    const MeshAsset* mesh(std::string_view name) const;
    // Every clip, by name.
    const std::map<std::string, AudioClip, std::less<>>& clips() const { return clips_; }
    // For tests that build scenes in code.
    // A texture that kSurfaceTextures does not name leaves the colour alone.
    const Material* addMaterial(std::string name, Color color, std::string_view texture = {});
    const AudioClip* addClip(std::string name, float length);
    const MeshAsset* addMesh(std::string name, std::vector<Vector3> vertices, std::vector<int32_t> triangles);
    // Changes whenever the assets do, so a scene checked against the old ones is checked again.
    uint64_t generation() const { return generation_; }

private:
    std::map<std::string, Material, std::less<>> materials_;
    std::map<std::string, AudioClip, std::less<>> clips_;
    std::map<std::string, MeshAsset, std::less<>> meshes_;
    uint64_t generation_ = 0;
};

}  // namespace engine
