/*
 * Decides which Surface a hit object or the floor counts as, and picks the sound clip for it. A
 * ray cast down from a point leads to the same path as a direct hit: the object's material name,
 * its layer and whether it belongs to a soldier are gathered, then weighed in a fixed order.
 * Soldier comes first, then the material table, then a fallback by layer. Nothing is remembered
 * between calls.
 */
#include "platform/kit_surfaces.h"

#include "platform/kit.h"
#include "platform/kit_damage.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace kit {

namespace {

struct Named {
    std::string_view material;
    Surface surface;
};
// The content's materials; uniforms and skin are a soldier's whatever layer they sit on.
constexpr Named kByMaterial[] = {
    {"grass", Surface::Ground},      {"foliage", Surface::Ground},    {"pine", Surface::Ground},
    {"snow", Surface::Snow},         {"iceRock", Surface::Snow},      {"sand", Surface::Sand},
    {"sandstone", Surface::Sand},    {"sandbag", Surface::Sand},      {"hay", Surface::Wood},
    {"rock", Surface::Concrete},     {"concrete", Surface::Concrete}, {"canvas", Surface::Concrete},
    {"metal", Surface::Metal},       {"olive", Surface::Metal},       {"rubber", Surface::Metal},
    {"wood", Surface::Wood},         {"woodCrate", Surface::Wood},    {"bark", Surface::Wood},
    {"skin", Surface::Soldier},      {"uniformGreen", Surface::Soldier}, {"uniformSnow", Surface::Soldier},
    {"uniformDesert", Surface::Soldier}, {"faction1", Surface::Soldier}, {"faction2", Surface::Soldier},
    {"faction3", Surface::Soldier},
};

// The enemy, player and lean layers are left out, so a ray starting inside a body on one of them
// goes on to the floor.
constexpr uint32_t kFloorMask = LayerMask::bit(0) | LayerMask::bit(LayerMask::kBuildings) |
                                LayerMask::bit(LayerMask::kCover) | LayerMask::bit(LayerMask::kGround);

// Tries the object itself, then its direct children in order, and the first renderer found wins.
// Deeper descendants are not searched.
const MeshRenderer* rendererUnder(const GameObject& go) {
    if (const auto* r = go.GetComponent<MeshRenderer>()) return r;
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        if (const auto* r = t.GetChild(i)->gameObject()->GetComponent<MeshRenderer>()) return r;
    }
    return nullptr;
}

}  // namespace

const char* surfaceName(Surface surface) {
    switch (surface) {
        case Surface::Ground: return "ground";
        case Surface::Concrete: return "concrete";
        case Surface::Snow: return "snow";
        case Surface::Sand: return "sand";
        case Surface::Metal: return "metal";
        case Surface::Wood: return "wood";
        case Surface::Soldier: return "soldier";
    }
    return "?";
}

// The match is exact, including case. An empty or unknown name gives nullopt, which leaves the
// choice to the caller.
std::optional<Surface> surfaceOfMaterial(std::string_view material) {
    for (const Named& n : kByMaterial) {
        if (n.material == material) return n.surface;
    }
    return std::nullopt;
}

// "metal" on the cover layer gives Metal, an unknown name there gives Wood, and "metal" on the
// enemy layer gives Soldier.
Surface surfaceFor(std::string_view material, int layer, bool soldier) {
    if (soldier || layer == LayerMask::kEnemies || layer == LayerMask::kPlayer || layer == LayerMask::kLean) {
        return Surface::Soldier;
    }
    if (const auto s = surfaceOfMaterial(material)) return *s;
    // A material the table does not know: what such layers mostly are.
    if (layer == LayerMask::kGround) return Surface::Ground;
    if (layer == LayerMask::kCover) return Surface::Wood;
    return Surface::Concrete;
}

// Soldiers are looked for up the hierarchy, because the collider hit may be a part below the
// component's object; the renderer is looked for downwards. Without a renderer or material the
// name stays empty, matches no table row and the layer decides.
Surface surfaceOf(const GameObject* hit) {
    if (!hit) return Surface::Ground;
    const bool soldier = hit->GetComponentInParent<DamageReceiver>() || hit->GetComponentInParent<PlayerHealth>();
    const MeshRenderer* r = rendererUnder(*hit);
    const std::string_view material = r && r->material ? std::string_view(r->material->name) : std::string_view();
    return surfaceFor(material, hit->layer(), soldier);
}

Surface surfaceBelow(Vector3 point, float depth) {
    RaycastHit hit;
    if (!Physics::Raycast(point, Vector3(0, -1, 0), &hit, depth, kFloorMask, QueryTriggers::Ignore)) return Surface::Ground;
    return surfaceOf(hit.gameObject.get());
}

// The list is indexed by the enum's numeric value, so its order must follow the enumerators. A
// list too short for the surface gives null.
const AudioClip* surfaceClip(const std::vector<const AudioClip*>& bySurface, Surface s) {
    const auto i = static_cast<std::size_t>(s);
    return i < bySurface.size() ? bySurface[i] : nullptr;
}

}  // namespace kit
