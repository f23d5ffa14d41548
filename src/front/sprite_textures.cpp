// Loads a folder's PNG files into mipmapped GL textures and finds them by file name. load()
// empties the map and then calls add(), which decodes each file, uploads it and stores its texture
// under the name's stem, collecting failures instead of stopping at them. The map owns the
// textures, so callers of find() must not delete them, and a name they hold goes stale once
// clear() runs or add() replaces that sprite.
#define GL_GLEXT_PROTOTYPES 1
#include "front/sprite_textures.h"

#include <GL/glcorearb.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>

namespace front {

SpriteTextures::~SpriteTextures() { clear(); }

void SpriteTextures::clear() {
    for (auto& [name, tex] : textures_) {
        GLuint id = tex;
        glDeleteTextures(1, &id);
    }
    textures_.clear();
}

SpriteLoad SpriteTextures::load(const std::string& dir) {
    clear();
    return add(dir);
}

SpriteLoad SpriteTextures::add(const std::string& dir) {
    SpriteLoad out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code overload does not throw for a missing folder; it yields an empty range, and
    // nothing is loaded.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".png" && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the upload order and the error list
    // repeatable.
    std::sort(files.begin(), files.end());
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    for (const auto& path : files) {
        int w = 0, h = 0, channels = 0;
        // The 4 makes stb_image expand every picture to RGBA, matching the upload format below
        // whatever channels the file has.
        stbi_uc* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
        if (!rgba) {
            out.errors.push_back(path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
            continue;
        }
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(rgba);
        // A new name starts with a slot of 0. `loaded` counts files uploaded, so it can exceed the
        // number of new names when pictures are replaced.
        GLuint& slot = textures_[path.stem().string()];
        if (slot) glDeleteTextures(1, &slot);  // the later folder's picture of that name wins
        slot = tex;
        ++out.loaded;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return out;
}

uint32_t SpriteTextures::find(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? 0 : it->second;
}

}  // namespace front
