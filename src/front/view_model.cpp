#include "front/view_model.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_player.h"
#include "platform/kit_weapons.h"
#include "platform/object.h"

namespace front {
namespace {

constexpr Color kSteel{0.22f, 0.22f, 0.24f, 1};
constexpr Color kDark{0.11f, 0.11f, 0.12f, 1};
constexpr Color kBlack{0.06f, 0.06f, 0.07f, 1};
constexpr Color kWood{0.42f, 0.25f, 0.12f, 1};
constexpr Color kSkin{0.82f, 0.62f, 0.48f, 1};
constexpr Color kSleeve{0.28f, 0.32f, 0.2f, 1};
constexpr Color kOlive{0.28f, 0.33f, 0.18f, 1};
constexpr Color kBlade{0.78f, 0.8f, 0.82f, 1};

// Where the hand holds the weapon, from the hip and down the sights (camera space).
constexpr Vector3 kHip{0.15f, -0.12f, 0.34f};
constexpr Vector3 kAimed{0.0f, -0.06f, 0.28f};
// Guns of their real size this close would fill half the view; games draw them smaller.
constexpr float kSize = 0.62f;
constexpr float kRecoilSeconds = 0.14f;
constexpr float kSwingSeconds = 0.3f;
constexpr float kThrowSeconds = 0.5f;
constexpr float kMaxLandDip = 0.1f;  // metres: a hard landing never drops it out of view

float smooth01(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// Appends parts given in the weapon's own space (+Z along the barrel, origin at the hand)
// through the pose.
struct Builder {
    ViewModel& out;
    Vector3 at;
    Quaternion turn;
    bool hands = true;  // false: the weapon alone, as a picture shows it

    Vector3 place(Vector3 local) const { return at + turn * (local * kSize); }
    void box(Vector3 centre, Vector3 size, Color color, Vector3 euler = {}) {
        out.parts.push_back({PrimitiveMesh::Box, place(centre), turn * Quaternion::Euler(euler), size * kSize, color});
    }
    // A cylinder from `from` along +Z.
    void rod(Vector3 from, float length, float diameter, Color color) {
        // The primitive stands 2 tall along Y; tipped 90 degrees about X it lies along Z.
        out.parts.push_back({PrimitiveMesh::Cylinder, place(from + Vector3(0, 0, length / 2)),
                             turn * Quaternion::Euler(90, 0, 0), Vector3(diameter, length / 2, diameter) * kSize,
                             color});
    }
    void ball(Vector3 centre, float diameter, Color color) {
        out.parts.push_back({PrimitiveMesh::Sphere, place(centre), turn, Vector3::one() * (diameter * kSize), color});
    }
    // The flash's centre: a little past the barrel's end, so the barrel hides none of it.
    void muzzle(Vector3 local) {
        out.hasMuzzle = true;
        out.muzzle = place(local + Vector3(0, 0, 0.035f));
        // The port on the receiver's right, a third of the way from the grip to the muzzle.
        out.ejectionPort = place({0.022f, local.y, local.z * 0.35f});
        out.ejectDirection = (turn * Vector3(1, 0.7f, -0.2f)).normalized();
    }
    // A part of the hands or arms, left out of a picture.
    void hand(Vector3 centre, Vector3 size, Color color, Vector3 euler = {}) {
        if (hands) box(centre, size, color, euler);
    }
    // The shooting hand on a pistol grip, and the forearm back to the lower right.
    void gripHand() {
        hand({0, -0.05f, -0.015f}, {0.055f, 0.065f, 0.065f}, kSkin, {15, 0, 0});
        hand({0.01f, -0.1f, -0.13f}, {0.075f, 0.075f, 0.22f}, kSleeve, {-25, 0, 0});
    }
    void grip(Color color) { box({0, -0.045f, -0.015f}, {0.03f, 0.075f, 0.04f}, color, {15, 0, 0}); }
};

void pistol(Builder& b) {
    b.box({0, 0.03f, 0.07f}, {0.032f, 0.035f, 0.18f}, kDark);   // slide
    b.box({0, 0.005f, 0.06f}, {0.03f, 0.02f, 0.15f}, kSteel);   // frame
    b.rod({0, 0.03f, 0.16f}, 0.015f, 0.012f, kBlack);
    b.grip(kDark);
    b.gripHand();
    b.muzzle({0, 0.03f, 0.18f});
}

void shotgun(Builder& b) {
    b.box({0, 0.02f, 0.04f}, {0.045f, 0.06f, 0.16f}, kSteel);   // receiver
    b.rod({0, 0.038f, 0.12f}, 0.45f, 0.024f, kSteel);           // barrel
    b.rod({0, 0.008f, 0.12f}, 0.36f, 0.02f, kDark);             // magazine tube
    b.box({0, 0.006f, 0.28f}, {0.042f, 0.038f, 0.13f}, kWood);  // pump
    b.box({0, -0.012f, -0.15f}, {0.036f, 0.06f, 0.22f}, kWood, {8, 0, 0});
    b.grip(kWood);
    b.gripHand();
    b.hand({0, -0.018f, 0.28f}, {0.05f, 0.035f, 0.07f}, kSkin);  // the other hand on the pump
    b.muzzle({0, 0.038f, 0.58f});
}

void smg(Builder& b) {
    b.box({0, 0.02f, 0.05f}, {0.04f, 0.055f, 0.24f}, kDark);
    b.rod({0, 0.03f, 0.17f}, 0.09f, 0.02f, kBlack);
    b.box({0, -0.075f, 0.1f}, {0.025f, 0.13f, 0.035f}, kBlack, {5, 0, 0});  // straight magazine
    b.box({0, 0.012f, -0.11f}, {0.025f, 0.03f, 0.1f}, kSteel);             // folded stock
    b.grip(kDark);
    b.gripHand();
    b.muzzle({0, 0.03f, 0.27f});
}

void rifle(Builder& b) {
    b.box({0, 0.02f, 0.06f}, {0.045f, 0.06f, 0.28f}, kSteel);   // receiver
    b.box({0, 0.02f, 0.27f}, {0.046f, 0.05f, 0.14f}, kWood);    // handguard
    b.rod({0, 0.03f, 0.34f}, 0.2f, 0.018f, kDark);              // barrel
    b.box({0, 0.055f, 0.5f}, {0.01f, 0.035f, 0.012f}, kDark);   // front sight
    b.box({0, -0.05f, 0.13f}, {0.028f, 0.09f, 0.05f}, kDark, {-15, 0, 0});   // the curved magazine
    b.box({0, -0.115f, 0.165f}, {0.027f, 0.065f, 0.045f}, kDark, {-38, 0, 0});
    b.box({0, -0.006f, -0.17f}, {0.04f, 0.06f, 0.24f}, kWood, {6, 0, 0});     // stock
    b.grip(kDark);
    b.gripHand();
    b.hand({0, -0.015f, 0.27f}, {0.05f, 0.035f, 0.07f}, kSkin);
    b.muzzle({0, 0.03f, 0.54f});
}

void carbine(Builder& b) {
    b.box({0, 0.02f, 0.05f}, {0.042f, 0.065f, 0.24f}, kBlack);  // receiver
    b.box({0, 0.066f, 0.04f}, {0.02f, 0.026f, 0.16f}, kBlack);  // carry handle
    b.rod({0, 0.025f, 0.17f}, 0.16f, 0.046f, kDark);            // round handguard
    b.rod({0, 0.025f, 0.33f}, 0.12f, 0.016f, kBlack);           // barrel
    b.box({0, 0.06f, 0.32f}, {0.012f, 0.05f, 0.015f}, kBlack);  // front sight
    b.box({0, -0.06f, 0.11f}, {0.025f, 0.1f, 0.05f}, kBlack, {-8, 0, 0});    // straight magazine
    b.rod({0, 0.025f, -0.2f}, 0.15f, 0.026f, kDark);            // buffer tube
    b.box({0, 0.0f, -0.17f}, {0.035f, 0.055f, 0.1f}, kBlack);   // stock
    b.grip(kBlack);
    b.gripHand();
    b.hand({0, -0.012f, 0.24f}, {0.05f, 0.035f, 0.07f}, kSkin);
    b.muzzle({0, 0.025f, 0.46f});
}

void knife(Builder& b) {
    b.box({0, 0, 0}, {0.025f, 0.03f, 0.1f}, kBlack);              // handle
    b.box({0, 0.004f, 0.055f}, {0.03f, 0.05f, 0.01f}, kSteel);    // guard
    b.box({0, 0.008f, 0.13f}, {0.006f, 0.03f, 0.14f}, kBlade);    // blade
    b.hand({0, -0.01f, -0.005f}, {0.05f, 0.05f, 0.07f}, kSkin);
    b.hand({0.01f, -0.065f, -0.12f}, {0.065f, 0.065f, 0.2f}, kSleeve, {-25, 0, 0});
}

void grenade(Builder& b) {
    b.ball({0, 0.02f, 0.03f}, 0.065f, kOlive);
    b.out.parts.push_back(
        {PrimitiveMesh::Cylinder, b.place({0, 0.056f, 0.03f}), b.turn, Vector3(0.016f, 0.006f, 0.016f) * kSize, kSteel});
    b.box({0.008f, 0.045f, 0.012f}, {0.006f, 0.008f, 0.045f}, kSteel, {-30, 0, 0});  // lever
    b.hand({0, -0.012f, 0.01f}, {0.06f, 0.045f, 0.07f}, kSkin);
    b.hand({0.01f, -0.065f, -0.12f}, {0.065f, 0.065f, 0.2f}, kSleeve, {-25, 0, 0});
}

void buildShape(ViewModelShape shape, Builder& b) {
    switch (shape) {
        case ViewModelShape::Knife: knife(b); break;
        case ViewModelShape::Pistol: pistol(b); break;
        case ViewModelShape::Shotgun: shotgun(b); break;
        case ViewModelShape::Smg: smg(b); break;
        case ViewModelShape::Rifle: rifle(b); break;
        case ViewModelShape::Carbine: carbine(b); break;
        case ViewModelShape::Grenade: grenade(b); break;
        case ViewModelShape::None: break;
    }
}

struct Kick {
    float back, up;  // metres and degrees at the moment of the shot
};

Kick kickOf(ViewModelShape s) {
    switch (s) {
        case ViewModelShape::Pistol: return {0.03f, 10};
        case ViewModelShape::Shotgun: return {0.07f, 12};
        case ViewModelShape::Smg: return {0.022f, 3};
        case ViewModelShape::Rifle: return {0.04f, 5};
        case ViewModelShape::Carbine: return {0.035f, 4};
        default: return {0, 0};
    }
}

}  // namespace

ViewModelShape viewModelShapeOf(int index) {
    switch (index) {
        case 1: return ViewModelShape::Knife;
        case 2: return ViewModelShape::Pistol;
        case 3: return ViewModelShape::Shotgun;
        case 4: return ViewModelShape::Smg;
        case 5: return ViewModelShape::Rifle;
        case 6: return ViewModelShape::Carbine;
        case 7: return ViewModelShape::Grenade;
        default: return ViewModelShape::None;
    }
}

bool readViewModelInput(const PlayerWeapons& weapons, float now, float flashSeconds, ViewModelInput* out) {
    *out = {};
    const Weapon* w = weapons.current();
    if (!w) return false;
    const int index = weapons.currentWeapon();
    switch (w->weaponKind()) {
        case Weapon::Kind::Unarmed: return false;
        case Weapon::Kind::Melee: out->shape = ViewModelShape::Knife; break;
        case Weapon::Kind::Grenade: out->shape = ViewModelShape::Grenade; break;
        case Weapon::Kind::Gun: {
            const ViewModelShape s = viewModelShapeOf(index);
            // A gun in a slot of its own gets the rifle's shape.
            out->shape = s == ViewModelShape::None || s == ViewModelShape::Knife || s == ViewModelShape::Grenade
                             ? ViewModelShape::Rifle
                             : s;
            break;
        }
    }

    GameObject* body = weapons.body();
    const PlayerHealth* health = body ? body->GetComponent<PlayerHealth>() : nullptr;
    if (health && (health->dead() || health->hitPoints <= 0)) return false;

    if (weapons.switching() && weapons.switchTime > 0) {
        out->raise = Mathf::Clamp01(1 - (weapons.switchEndsAt() - now) / weapons.switchTime);
    }
    if (weapons.reloading() && w->reloadTime > 0) {
        out->reload = Mathf::Clamp01(1 - (weapons.reloadEndsAt() - now) / w->reloadTime);
    }
    out->sinceShot = std::max(0.0f, now - w->lastShotTime);

    // The aim follows the field of view the ironsights narrow, so it slides in as they do.
    const Ironsights* sights = body ? body->GetComponent<Ironsights>() : nullptr;
    const Camera* cam = Camera::main();
    if (sights && cam && std::fabs(sights->normalFieldOfView() - sights->zoomedFieldOfView()) > 0.01f) {
        out->aim = Mathf::Clamp01((sights->normalFieldOfView() - cam->fieldOfView) /
                                  (sights->normalFieldOfView() - sights->zoomedFieldOfView()));
    } else if (health) {
        out->aim = health->zoomed ? 1.0f : 0.0f;
    }
    // The camera step writes the dip as a drop: zero or below.
    if (sights) out->landDip = std::max(0.0f, -sights->jumpAmt);
    if (const HeadBob* bob = body ? body->GetComponent<HeadBob>() : nullptr) out->bob = bob->bobAngles;
    if (const PlayerWalker* walker = body ? body->GetComponent<PlayerWalker>() : nullptr) {
        out->strafe = Mathf::Clamp(walker->inputX, -1, 1);
        out->sprint = walker->sprintActive;
    }
    for (const PlayerWeapons::MuzzleFlash& f : weapons.muzzleFlashes()) {
        if (f.weapon == index && now - f.time <= flashSeconds) out->flash = true;
    }
    return true;
}

void buildViewModel(const ViewModelInput& in, ViewModel& out) {
    out.parts.clear();
    out.hasMuzzle = false;
    out.muzzle = {};
    if (in.shape == ViewModelShape::None) return;

    const float aim = Mathf::Clamp01(in.aim);
    const float hip = 1 - aim;
    Vector3 at = Vector3::Lerp(kHip, kAimed, aim);
    Vector3 angles{0, -3 * hip, 0};  // pitch (down), yaw (right), roll: slightly in towards the centre

    // The next grenade comes up as the last one leaves the hand.
    float raise = Mathf::Clamp01(in.raise);
    if (in.shape == ViewModelShape::Grenade && in.sinceShot < kThrowSeconds) {
        raise = std::min(raise, in.sinceShot / kThrowSeconds);
    }
    const float lowered = 1 - smooth01(raise);
    at.y -= 0.28f * lowered;
    angles.x += 50 * lowered;

    if (in.reload >= 0) {
        const float d = std::sin(Mathf::PI * Mathf::Clamp01(in.reload));
        at.y -= 0.06f * d;
        at.z -= 0.02f * d;
        angles.x += 10 * d;  // nose down and rolled over, magazine towards the other hand
        angles.z += 30 * d;
    }
    if (in.shape == ViewModelShape::Knife) {
        if (in.sinceShot < kSwingSeconds) {
            const float s = std::sin(Mathf::PI * in.sinceShot / kSwingSeconds);
            at += Vector3(-0.1f, 0.02f, 0.16f) * s;
            angles += Vector3(-10, -25, -20) * s;
        }
    } else if (in.sinceShot < kRecoilSeconds) {
        const float k = (1 - in.sinceShot / kRecoilSeconds) * (1 - in.sinceShot / kRecoilSeconds);
        const Kick kick = kickOf(in.shape);
        at.z -= kick.back * k;
        angles.x -= kick.up * k;
    }
    // The walk: the head bob sways it, a landing dips it, sideways steps roll it, a sprint
    // carries it low.
    at.y -= std::min(in.landDip, kMaxLandDip);
    at.x += in.bob.y * 0.15f * (1 - 0.8f * aim);
    at.y += in.bob.x * 0.15f * (1 - 0.8f * aim);
    angles.z -= 4 * Mathf::Clamp(in.strafe, -1, 1) * hip;
    if (in.sprint) {
        at += Vector3(-0.04f, -0.05f, -0.02f) * hip;
        angles += Vector3(18, -30, 10) * hip;
    }

    Builder b{out, at, Quaternion::Euler(angles)};
    buildShape(in.shape, b);
}

void buildWeaponModel(ViewModelShape shape, ViewModel& out) {
    out.parts.clear();
    out.hasMuzzle = false;
    out.muzzle = {};
    Builder b{out, Vector3::zero(), Quaternion::identity(), false};
    buildShape(shape, b);
}

ViewModelShape viewModelShapeNamed(std::string_view name) {
    for (const ViewModelShapeName& n : kViewModelShapeNames) {
        if (name == n.name) return n.shape;
    }
    return ViewModelShape::None;
}

}  // namespace front
