#pragma once
// The player's weapons in the first-person kit. `PlayerWeapons` sits on the "Weapons" object
// under the main camera (CameraKick's weaponObj); one `Weapon` per child, in the kit's order:
//
//   0 unarmed  1 melee  2 pistol  3 shotgun  4 sub-machine gun  5 assault rifle  6 carbine
//   7 grenade
//
// Shots are hitscan from the main camera along its forward, with a spread drawn from the
// seeded random (the same seed gives the same shots). Damage goes to the damage component of
// the hit collider's object or its nearest ancestor that has one. Each shot plays the
// weapon's kick clip on the main camera's Animation and jolts the camera's local rotation;
// the camera step brings it back to level.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/kit_controls.h"
#include "platform/kit_surfaces.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

class DamageReceiver;

// One weapon: what it is, its ammunition and how its shots behave. PlayerWeapons does the
// firing; a Weapon holds the data and its own magazine, reserve and last shot.
class Weapon : public Component {
public:
    enum class Kind { Unarmed, Melee, Gun, Grenade };
    static constexpr float kNever = -1.0e6f;  // lastShotTime of a weapon that never fired
    static constexpr int kMaxProjectiles = 64;  // pellets per shot a scene may ask for

    std::string kind = "gun";  // "unarmed", "melee", "gun" or "grenade"
    bool haveWeapon = false;   // owned: only owned weapons can be selected
    bool automatic = false;    // fires while held; otherwise once per press
    bool silent = false;       // enemies never hear it
    float fireRate = 0.25f;    // seconds between shots (throws, swings)
    int32_t bulletsPerClip = 12;  // magazine size; 0: needs no ammunition (melee, unarmed)
    int32_t bulletsLeft = 12;     // in the magazine
    int32_t ammo = 48;            // the reserve that reloads draw from
    float reloadTime = 1.5f;      // seconds
    bool autoReload = true;       // an empty magazine reloads by itself; otherwise it clicks
    int32_t projectileCount = 1;  // pellets per shot, 1..kMaxProjectiles
    float damage = 20;            // per pellet at close range (per swing, at a blast's centre)
    float range = 150;            // metres a shot reaches
    float falloffStart = 20;      // metres of full damage; it then falls linearly...
    float minDamageFraction = 0.3f;  // ...to this share of it at `range`
    float spread = 1;             // cone half-angle in degrees, standing still
    float moveSpread = 3;         // the same while moving
    float zoomSpreadFactor = 0.4f;   // times the spread while aiming down the sights
    Vector3 recoil{2, 0.6f, 0.8f};   // jolt in degrees: x up, y and z either way at random
    std::string kickClip;         // the main camera's clip played at each shot; empty: none
    const AudioClip* fireSound = nullptr;  // played on the weapons' audio source at each shot (throw, swing)
    const AudioClip* blastSound = nullptr; // grenade: heard where it blows up
    float meleeRange = 1.6f;      // melee: metres of the swing's sphere cast
    float meleeRadius = 0.35f;
    float fuseTime = 3;           // grenade: seconds from the throw to the blast
    float throwSpeed = 14;        // metres per second along the view, a little upwards
    float blastRadius = 6;        // metres; damage falls to 0 at the edge

    // Game time of the last shot, swing or throw (kNever before the first).
    float lastShotTime = kNever;

    Kind weaponKind() const;
    // Whether the weapon spends ammunition.
    bool usesAmmo() const { return bulletsPerClip > 0; }
    // Damage of one pellet that hits at `distance` metres; 0 past the range.
    float damageAt(float distance) const;

    static void reflect(TypeBuilder<Weapon>& t);
};

// A thrown grenade: a small rigid body that explodes after its fuse. Everything with a
// damage component within the blast radius takes damage falling off with distance, unless
// a wall, cover or the ground stands between it and the blast.
class PlayerWeapons;

class ThrownGrenade : public Component {
public:
    float fuseTime = 3;
    float blastRadius = 6;
    float damage = 100;
    uint32_t damageMask = 0;   // layers whose colliders can be hurt
    Ref<GameObject> attacker;  // the thrower's body
    const AudioClip* blastSound = nullptr;  // played at the blast on the thrower's audio source
    Ref<PlayerWeapons> thrower;  // told of the blast, for the window to draw it

    bool exploded() const { return exploded_; }
    // Blows up now (the fuse calls it); a second call does nothing.
    void Explode();

    void Start() override;

private:
    Sequence fuse();
    bool exploded_ = false;
};

class PlayerWeapons : public Component {
public:
    // Layers that shots hit: default props, buildings, enemies, cover and ground; never the
    // player's body (11) or lean collider (12).
    static constexpr uint32_t kShotMask = LayerMask::bit(0) | LayerMask::bit(LayerMask::kBuildings) |
                                          LayerMask::bit(LayerMask::kEnemies) | LayerMask::bit(LayerMask::kCover) |
                                          LayerMask::bit(LayerMask::kGround);
    // What stops a blast: buildings, cover and ground.
    static constexpr uint32_t kBlastCoverMask =
        LayerMask::bit(LayerMask::kBuildings) | LayerMask::bit(LayerMask::kCover) | LayerMask::bit(LayerMask::kGround);
    static constexpr int kMaxMarks = 32;    // hit marks kept for drawing
    static constexpr int kMaxFlashes = 8;   // muzzle flashes kept for drawing
    static constexpr int kMaxBlasts = 4;    // grenade blasts kept for drawing

    // The game's chosen gun, 1..5 (1: the pistol, weapon 2), read once when the component is
    // created; any other value keeps firstWeapon. Null: none. The game points it at its own
    // field when it registers its types.
    static inline const int32_t* firstWeaponSource = nullptr;

    int32_t firstWeapon = 2;   // selected at start; an unowned one falls back to the pistol
    float switchTime = 0.4f;   // seconds from a selection to the first shot it allows
    float moveSpeedForSpread = 0.5f;  // metres per second of the body that count as moving
    Ref<GameObject> playerObj;  // the body: the attacker, its movement and aim; null: tag "Player"
    // Played on this object's audio source: a reload starting, the trigger of an empty gun
    // with nothing to reload, a weapon taken in hand.
    const AudioClip* reloadSound = nullptr;
    const AudioClip* emptySound = nullptr;
    const AudioClip* switchSound = nullptr;
    // By Surface (kit_surfaces.h): heard where a shot or swing strikes, once per shot.
    std::vector<const AudioClip*> impactSounds;

    // Where the controls come from each frame; empty: the PlayerControls of playerObj.
    std::function<ControlState()> controlSource;

    enum class Select { Selected, AlreadyCurrent, NotOwned, NoSuchWeapon };
    enum class Fire { Fired, NotReady, Empty, NoWeapon };

    struct ShotMark {
        Vector3 point, normal;
        float time = 0;  // game time of the shot
        Ref<GameObject> hit;
        // What the hit did to a damage component (an enemy): kept here because a killed
        // enemy's object is gone by the time anyone draws the mark.
        bool damaged = false;  // a damage component took it
        bool killed = false;   // and it died of it
    };
    // Where and when a thrown grenade went off (its centre, raised as the blast's).
    struct Blast {
        Vector3 position;
        float time = 0;
    };
    struct MuzzleFlash {
        Vector3 position, direction;
        float time = 0;
        int32_t weapon = 0;
    };

    // The weapons in kit order, as found under this object at start.
    int weaponCount() const { return static_cast<int>(weapons_.size()); }
    Weapon* weapon(int index) const;
    // The weapon in hand and its index; null and -1 before any is selected.
    Weapon* current() const { return weapon(current_); }
    int currentWeapon() const { return current_; }
    bool switching() const;
    bool reloading() const { return reloadEnds_ >= 0; }
    // Game times the switch in progress and the reload in progress end (-1: no reload), so
    // the hands the window draws can follow them.
    float switchEndsAt() const { return switchEnds_; }
    float reloadEndsAt() const { return reloadEnds_; }
    // The player's body: playerObj, or the object tagged "Player".
    GameObject* body() const;

    // Takes weapon `index` in hand; it may fire once switchTime has passed.
    Select SelectWeapon(int index);
    // The next owned weapon after the current one, wrapping; false when there is none other.
    bool NextWeapon();
    // The owned weapon before the current one, wrapping; false when there is none other.
    bool PreviousWeapon();
    // Starts a reload from the reserve; false when it cannot (full, empty reserve, busy).
    bool Reload();
    // One pull of the trigger with the weapon in hand, now, whatever the fire mode.
    Fire PullTrigger();
    // Presses of the trigger that found an empty magazine and nothing to reload from.
    int dryFires() const { return dryFires_; }

    // The spread half-angle in degrees the weapon in hand would have now.
    float currentSpread() const;
    // The cone half-angle of `w` for a body moving or not, aiming or not.
    static float spreadOf(const Weapon& w, bool moving, bool zoomed);

    // Oldest first; at most kMaxMarks and kMaxFlashes.
    const std::vector<ShotMark>& shotMarks() const { return marks_; }
    const std::vector<MuzzleFlash>& muzzleFlashes() const { return flashes_; }
    const std::vector<Blast>& blasts() const { return blasts_; }
    // A grenade this body threw went off at `centre` now (ThrownGrenade tells it).
    void noteBlast(Vector3 centre);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<PlayerWeapons>& t);

private:
    void collectWeapons();
    bool stepWeapon(int direction);  // +1 next, -1 previous owned weapon
    void applyControls(const ControlState& c);
    ControlState gatherControls();
    Fire fireWith(Weapon& w, int index);
    void shoot(Weapon& w, int index);
    void swing(Weapon& w);
    void throwGrenade(Weapon& w);
    void kick(Weapon& w);
    void addMark(const RaycastHit& hit);
    void impact(Surface surface, Vector3 point);  // the sound of what a shot struck
    void strike(DamageReceiver* receiver, float amount);  // deals it, noting it on the last mark
    void finishReload();
    Transform* eye() const;
    bool moving() const;
    bool zoomed() const;

    std::vector<Ref<Weapon>> weapons_;
    int current_ = -1;
    float switchEnds_ = 0;
    float reloadEnds_ = -1;  // game time the reload in progress ends; -1: none
    float nextShot_ = 0;     // game time the weapon in hand may fire again
    bool moving_ = false;   // this frame's controls or body speed
    bool aiming_ = false;
    int dryFires_ = 0;
    std::vector<ShotMark> marks_;
    std::vector<MuzzleFlash> flashes_;
    std::vector<Blast> blasts_;
    std::vector<RaycastHit> hits_;  // reused by the swing
};
