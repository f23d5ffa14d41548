#pragma once
// The weapon in the player's hands: a few primitive shapes per weapon, posed in the main
// camera's space from what the kit says this frame (the switch, the reload, the last shot,
// the aim, the walk). No GL here: the renderer draws the parts after the world, with a
// projection and a depth buffer of their own, so the gun never sinks into a wall.
//
//   front::ViewModelInput in;
//   if (front::readViewModelInput(weapons, Time::time(), 0.05f, &in)) {
//       front::buildViewModel(in, model);   // model.parts, model.muzzle
//   }

#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

class PlayerWeapons;

namespace front {

// Vertical field of view the hands are drawn with, whatever the camera's zoom.
inline constexpr float kViewModelFov = 55;
inline constexpr float kViewModelNear = 0.02f;
inline constexpr float kViewModelFar = 4;

// The shapes, by the kit's weapon order.
enum class ViewModelShape { None, Knife, Pistol, Shotgun, Smg, Rifle, Carbine, Grenade };

// What the pose is made from, read off the kit (or set by hand in tests).
struct ViewModelInput {
    ViewModelShape shape = ViewModelShape::None;
    float raise = 1;          // 0 just selected .. 1 in hand, over the switch time
    float reload = -1;        // 0..1 through the reload in progress; -1: none
    float sinceShot = 1e6f;   // seconds since the last shot, swing or throw
    float aim = 0;            // 0 from the hip .. 1 down the sights
    Vector3 bob;              // the head bob's angles this frame, degrees
    float strafe = 0;         // sideways input, -1..1
    float landDip = 0;        // metres the landing drops it (the ironsights' -jumpAmt), 0 when none
    bool sprint = false;
    bool flash = false;       // a muzzle flash of the weapon in hand is showing
};

struct ViewModelPart {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vector3 position;      // camera space, metres: +X right, +Y up, +Z forward
    Quaternion rotation;
    Vector3 scale{1, 1, 1};  // of the primitive (platform/render.h gives its size)
    Color color;
};

struct ViewModel {
    std::vector<ViewModelPart> parts;  // empty: nothing in hand
    bool hasMuzzle = false;            // guns only
    Vector3 muzzle;                    // camera space: where the flash shows
    Vector3 ejectionPort;              // camera space: where spent cases leave (guns only)...
    Vector3 ejectDirection;            // ...and towards where, unit
};

// The shapes by the names content gives them ("pistol"; an Image's sprite "model:pistol").
struct ViewModelShapeName {
    ViewModelShape shape;
    const char* name;
};
inline constexpr ViewModelShapeName kViewModelShapeNames[] = {
    {ViewModelShape::Knife, "knife"},   {ViewModelShape::Pistol, "pistol"}, {ViewModelShape::Shotgun, "shotgun"},
    {ViewModelShape::Smg, "smg"},       {ViewModelShape::Rifle, "rifle"},   {ViewModelShape::Carbine, "carbine"},
    {ViewModelShape::Grenade, "grenade"},
};
// None for a name that is not among them.
ViewModelShape viewModelShapeNamed(std::string_view name);

// The shape of weapon `index` in the kit's order (0 unarmed ... 7 grenade); None for
// unarmed and for an index outside it.
ViewModelShape viewModelShapeOf(int index);

// Reads the weapons and their player (health, walker, ironsights, head bob) at game time
// `now`. False, and nothing in hand, when there is no weapon in hand, it is the bare hands,
// or the player is dead. A flash counts for `flashSeconds` after its shot.
bool readViewModelInput(const PlayerWeapons& weapons, float now, float flashSeconds, ViewModelInput* out);

// Poses the model for `in`; `out` is cleared first and keeps its storage.
void buildViewModel(const ViewModelInput& in, ViewModel& out);

// The weapon alone, without hands, in its own space (+Z along the barrel, +Y up, the hand's
// grip at the origin), as the shop's pictures show it.
void buildWeaponModel(ViewModelShape shape, ViewModel& out);

}  // namespace front
