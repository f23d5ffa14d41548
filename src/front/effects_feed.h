#pragma once
// Reads what the game already records each frame and starts the effects (effects.h) of the
// records made since the last frame: the enemies' shots (NPCAttack's recent shots: tracer,
// impact), the player's (PlayerWeapons' marks, flashes and grenade blasts: impacts, muzzle
// flash and smoke, tracers, shells, fireballs) and the flying helicopter's downwash. It only
// reads: it draws no number from the game's Random, makes no object and moves nothing.

#include <string_view>

#include "front/effects.h"

class NPCAttack;
class PlayerWeapons;
class Transform;

namespace front {

struct ViewModel;

// The scene's circling helicopter, whose first child is its body.
inline constexpr std::string_view kFlyerName = "Flying Helicopter";

// Where the gun in hand's muzzle and ejection port show in the world: the points the world's
// view draws where the hands' own view draws them, at the same depth.
struct HandsPoints {
    Vector3 muzzle, port, ejectDirection, forward;
};
// From the hands' model (camera space), the camera and the two views' vertical fields of view.
HandsPoints handsPoints(const ViewModel& model, const Transform& camera, float worldFov, float handsFov);

class EffectsFeed {
public:
    explicit EffectsFeed(EffectsDef def = {}) : effects_(def) {}

    void beginFrame(double now) { effects_.beginFrame(now); }
    void reset() { effects_.reset(); }

    void enemyShots(const NPCAttack& attack);
    // `hands`: where the gun in hand shows, when these weapons are the ones in it this frame.
    void playerShots(const PlayerWeapons& weapons, const HandsPoints* hands);
    // Once a frame for the flying helicopter's body: dust where the ground lies close under it.
    void flyer(const Transform& body);

    Effects& effects() { return effects_; }
    const Effects& effects() const { return effects_; }

private:
    Effects effects_;
};

}  // namespace front
