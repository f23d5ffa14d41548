#pragma once
// Assets that scenes name, from content/assets.json:
//   {"materials": {"skybox17": {"color": [r,g,b,a]}, ...},
//    "clips": {"click": {"file": "sounds/click.wav"}, ...}}
// A clip's file is relative to assets.json; its length comes from the WAV header.

#include <map>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace engine {

// Length in seconds of a PCM WAV file; false with the reason when it is missing or broken.
bool readWavLength(const std::string& file, float* seconds, std::string* why);

class AssetsDb {
public:
    // Replaces the assets with those of the file; on failure keeps none and says why.
    bool load(const std::string& path, std::string* error);
    const Material* material(std::string_view name) const;
    const AudioClip* clip(std::string_view name) const;
    // For tests that build scenes in code.
    const Material* addMaterial(std::string name, Color color);
    const AudioClip* addClip(std::string name, float length);

private:
    std::map<std::string, Material, std::less<>> materials_;
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace engine
