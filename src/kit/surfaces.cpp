#include "platform/kit_surfaces.h"

#include <array>
#include <utility>

#include "kit/weapon_damage.h"
#include "platform/kit.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace kit {

namespace {

// Every material of assets.json that the levels are built of; the figures' cloth and skin
// count as flesh, whatever shot them.
constexpr std::array<std::pair<std::string_view, Surface>, 25> kMaterials{{
    {"grass", Surface::Dirt},     {"canvas", Surface::Dirt},      {"hay", Surface::Dirt},
    {"snow", Surface::Snow},      {"sand", Surface::Sand},        {"sandbag", Surface::Sand},
    {"rock", Surface::Stone},     {"iceRock", Surface::Stone},    {"sandstone", Surface::Stone},
    {"concrete", Surface::Stone}, {"woodCrate", Surface::Wood},   {"wood", Surface::Wood},
    {"bark", Surface::Wood},      {"pine", Surface::Wood},        {"foliage", Surface::Wood},
    {"metal", Surface::Metal},    {"olive", Surface::Metal},      {"rubber", Surface::Metal},
    {"skin", Surface::Flesh},     {"uniformGreen", Surface::Flesh}, {"uniformSnow", Surface::Flesh},
    {"uniformDesert", Surface::Flesh}, {"faction1", Surface::Flesh}, {"faction2", Surface::Flesh},
    {"faction3", Surface::Flesh},
}};

constexpr uint32_t kFloorMask =
    LayerMask::bit(0) | LayerMask::bit(LayerMask::kBuildings) | LayerMask::bit(LayerMask::kCover) | LayerMask::bit(LayerMask::kGround);

}  // namespace

std::optional<Surface> surfaceOfMaterial(std::string_view material) {
    for (const auto& [name, surface] : kMaterials) {
        if (name == material) return surface;
    }
    return std::nullopt;
}

Surface surfaceOf(const GameObject* go) {
    if (!go) return Surface::Stone;
    auto* object = const_cast<GameObject*>(go);
    if (receiverOf(object) || object->GetComponentInParent<PlayerHealth>()) return Surface::Flesh;
    if (const auto* r = object->GetComponent<MeshRenderer>(); r && r->material) {
        if (const auto s = surfaceOfMaterial(r->material->name)) return *s;
    }
    switch (go->layer()) {
        case LayerMask::kEnemies:
        case LayerMask::kPlayer:
        case LayerMask::kLean: return Surface::Flesh;
        case LayerMask::kGround: return Surface::Dirt;
        case LayerMask::kCover: return Surface::Wood;
        default: return Surface::Stone;
    }
}

Surface surfaceBelow(Vector3 point, float depth) {
    RaycastHit hit;
    if (!Physics::Raycast(point, Vector3(0, -1, 0), &hit, depth, kFloorMask, QueryTriggers::Ignore)) return Surface::Dirt;
    return surfaceOf(hit.gameObject.get());
}

const char* surfaceName(Surface s) {
    static constexpr const char* kNames[kSurfaceCount] = {"flesh", "stone", "metal", "wood", "dirt", "snow", "sand"};
    return kNames[static_cast<int>(s)];
}

const AudioClip* surfaceClip(const std::vector<const AudioClip*>& bySurface, Surface s) {
    const auto i = static_cast<std::size_t>(s);
    return i < bySurface.size() ? bySurface[i] : nullptr;
}

}  // namespace kit
