#pragma once
// The UI's sprite art as OpenGL textures: every PNG of a folder, by its file name without
// ".png" ("fire" from fire.png), as an Image's `sprite` names it. Straight (not
// premultiplied) alpha, mipmapped, so an icon drawn small stays smooth.
//
//   front::SpriteTextures sprites;
//   SpriteLoad r = sprites.load(contentDir + "/sprites");  // with the GL context current
//   if (uint32_t tex = sprites.find("fire")) ...           // 0: no such sprite
//
// A missing folder loads nothing; a file that does not decode is skipped and named in
// `errors`. The textures are deleted by clear() or the destructor, with the context current.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace front {

struct SpriteLoad {
    int loaded = 0;
    std::vector<std::string> errors;  // one line per file that could not be read
};

class SpriteTextures {
public:
    SpriteTextures() = default;
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Replaces what was loaded before.
    SpriteLoad load(const std::string& dir);
    // Adds a folder's pictures to those loaded; a name already loaded takes the new one.
    SpriteLoad add(const std::string& dir);
    void clear();
    // The GL texture of the sprite, or 0. Allocates nothing.
    uint32_t find(std::string_view name) const;
    int count() const { return static_cast<int>(textures_.size()); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> textures_;
};

}  // namespace front
