#include "front/effects_feed.h"

#include <cmath>

#include "front/view_model.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_weapons.h"
#include "platform/physics.h"

namespace front {

namespace {

// What lies under a helicopter: the ground, roofs, cover.
constexpr uint32_t kUnderMask =
    LayerMask::bit(LayerMask::kGround) | LayerMask::bit(LayerMask::kBuildings) | LayerMask::bit(LayerMask::kCover);
// A player's shot that hit nothing still shows its tracer this far.
constexpr float kMissTracer = 60;
// The grenade's blast centre is raised above where it lay, by the grenade's own radius too.
constexpr float kBlastAboveGround = 0.33f;
// The gun in hand's muzzle sits half a metre from the eye, its flash as small as its barrel.
constexpr float kHandsMuzzleScale = 0.25f;
// The player's own tracers show from this far out.
constexpr float kOwnTracerSkip = 3;

}  // namespace

HandsPoints handsPoints(const ViewModel& model, const Transform& camera, float worldFov, float handsFov) {
    // Same depth, same place on the screen: x and y scale with the two views' tangents.
    const float k = std::tan(worldFov * Mathf::Deg2Rad / 2) / std::tan(handsFov * Mathf::Deg2Rad / 2);
    const Quaternion q = camera.rotation();
    const Vector3 eye = camera.position();
    auto place = [&](Vector3 c) { return eye + q * Vector3(c.x * k, c.y * k, c.z); };
    return {place(model.muzzle), place(model.ejectionPort), (q * model.ejectDirection).normalized(), camera.forward()};
}

void EffectsFeed::enemyShots(const NPCAttack& attack) {
    for (const NPCAttack::Shot& shot : attack.recentShots()) {
        if (!effects_.fresh(shot.time)) continue;
        effects_.tracer(shot.origin, shot.end);
        // A hit on the player would burst in front of his eye; the HUD tells him instead.
        if (shot.hit && !shot.hitPlayer) {
            const Vector3 n = shot.normal.sqrMagnitude() > 1e-6f ? shot.normal : -shot.direction;
            effects_.impact(shot.end, n, surfaceOf(shot.hit.get()));
        }
    }
}

void EffectsFeed::playerShots(const PlayerWeapons& weapons, const HandsPoints* hands) {
    const PlayerWeapons::MuzzleFlash* lastFlash = nullptr;
    for (const PlayerWeapons::MuzzleFlash& f : weapons.muzzleFlashes()) {
        if (!effects_.fresh(f.time)) continue;
        lastFlash = &f;
        if (hands) {
            effects_.muzzle(hands->muzzle, hands->forward, kHandsMuzzleScale);
        } else {
            effects_.muzzle(f.position, f.direction);
        }
        if (hands) effects_.shell(hands->port, hands->ejectDirection);
    }
    const Vector3 from = hands ? hands->muzzle : lastFlash ? lastFlash->position : Vector3::zero();
    bool traced = false;
    for (const PlayerWeapons::ShotMark& m : weapons.shotMarks()) {
        if (!effects_.fresh(m.time)) continue;
        effects_.impact(m.point, m.normal, surfaceOf(m.hit.get()));
        if (lastFlash) effects_.tracer(from, m.point, kOwnTracerSkip);
        traced = true;
    }
    if (lastFlash && !traced) effects_.tracer(from, from + lastFlash->direction * kMissTracer, kOwnTracerSkip);
    for (const PlayerWeapons::Blast& b : weapons.blasts()) {
        if (effects_.fresh(b.time)) effects_.blast(b.position, kBlastAboveGround);
    }
}

void EffectsFeed::flyer(const Transform& body) {
    const Vector3 at = body.position();
    RaycastHit hit;
    if (!Physics::Raycast(at, Vector3(0, -1, 0), &hit, effects_.def().rotorDustHeight, kUnderMask, QueryTriggers::Ignore)) return;
    effects_.rotorDust(hit.point, hit.distance, surfaceOf(hit.gameObject.get()));
}

}  // namespace front
