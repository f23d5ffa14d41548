#pragma once
// Pictures of the weapons for the shop's tiles, made from the same models as the weapon in
// hand (view_model.h), without the hands. Content asks for one through an Image's sprite:
// "model:" and a shape name ("model:pistol", "model:rifle"). The picture shows the weapon
// from a fixed three-quarter view under a fixed light, fitted inside the Image's rect with
// its own proportions kept, and multiplied by the Image's colour.
//
//   front::GunPictures pictures;
//   pictures.setDraw(drawModel);  // how the renderer draws a model's parts
//   if (const front::GunPicture* p = pictures.find(image.sprite)) {
//       pictures.draw(drawList, *p, lo.x, lo.y, hi.x, hi.y, colour);
//   }
//
// Each picture is rendered once into a texture of its own, the first time it is asked for
// (with the GL context current); after that find() allocates nothing. No GL type here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "front/view_model.h"
#include "platform/math.h"

struct ImDrawList;

namespace front {

inline constexpr std::string_view kModelSpritePrefix = "model:";

struct GunPicture {
    uint32_t texture = 0;  // GL texture, its first row the picture's bottom
    int width = 0, height = 0;
};

// Draws `model` into the bound framebuffer, through `viewProj` (column-major 4 x 4), lit
// by a light shining towards `lightDirection` (the model's space), on no fog.
using DrawModel = std::function<void(const ViewModel& model, const float* viewProj, Vector3 lightDirection)>;

// The model's part of a sprite name ("pistol" of "model:pistol"); empty when it has no
// "model:" prefix.
std::string_view modelSpriteName(std::string_view sprite);

class GunPictures {
public:
    GunPictures() = default;
    ~GunPictures();
    GunPictures(const GunPictures&) = delete;
    GunPictures& operator=(const GunPictures&) = delete;

    void setDraw(DrawModel draw) { draw_ = std::move(draw); }
    // The picture a "model:" sprite names, rendered on first use; null for any other sprite
    // and for a shape name that no model has (named in the log, once).
    const GunPicture* find(std::string_view sprite);
    // The picture inside lo..hi (framebuffer pixels, y down): as large as fits, centred.
    void draw(ImDrawList* dl, const GunPicture& picture, float loX, float loY, float hiX, float hiY,
              uint32_t color) const;
    // Deletes the textures, with the context current.
    void clear();
    int rendered() const;

private:
    bool render(ViewModelShape shape, GunPicture& out);

    DrawModel draw_;
    GunPicture pictures_[8] = {};  // by ViewModelShape
    bool tried_[8] = {};
    ViewModel model_;
    std::vector<std::string> unknown_;  // "model:" names already warned about
};

}  // namespace front
