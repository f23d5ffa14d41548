#pragma once
// The enemy's gun: bursts at a fire rate from a magazine, reloads on its own, and hits what
// a physics ray finds first along each (spread) shot.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

// On the enemy's object, beside its NPC. Each shot leaves the muzzle (or the enemy's eye
// point) towards the aim point, turned by up to `inaccuracy` degrees each way from the
// seeded random, and is cast against `shotMask` up to `range`: the first collider that is
// not the enemy's own decides. The player (a PlayerHealth on the hit object or above it)
// takes `damage`; an enemy (a DamageReceiver there) takes it with this enemy as attacker;
// anything else (a wall) stops the shot.
class NPCAttack : public Component {
public:
    // Buildings, the player's body and lean collider, enemies, cover, terrain.
    static constexpr int32_t kDefaultShotMask =
        LayerMask::bit(LayerMask::kBuildings) | LayerMask::bit(LayerMask::kPlayer) | LayerMask::bit(LayerMask::kLean) |
        LayerMask::bit(LayerMask::kEnemies) | LayerMask::bit(LayerMask::kCover) | LayerMask::bit(LayerMask::kGround);

    float fireRate = 0.12f;     // seconds between shots, within a burst and from one to the next
    int32_t burstShots = 3;     // shots of one Fire()
    int32_t magazineSize = 30;  // rounds per magazine; the reserve never runs out
    float reloadTime = 2.0f;    // seconds
    float damage = 10;
    float range = 100;
    float inaccuracy = 1.5f;    // degrees each way, on both axes across the shot
    int32_t shotMask = kDefaultShotMask;
    Ref<Transform> muzzle;      // empty: the enemy's eye point (its position without an NPC)
    std::vector<const AudioClip*> fireSounds;  // one, chosen by the seeded random, per shot
    const AudioClip* reloadSound = nullptr;
    float fireVolume = 1;

    enum class FireResult {
        Started,    // the burst's first shot has gone
        Busy,       // a burst runs, or fireRate has not passed since the last shot
        Reloading,  // the reload runs
    };

    // One shot of the burst, kept for whoever draws or checks it.
    struct Shot {
        Vector3 origin;
        Vector3 direction;    // unit, after the spread
        Vector3 end;          // the hit point, or origin + direction x range
        Ref<GameObject> hit;  // the object hit, when any
        bool damaged = false; // a player or an enemy took the damage
        float time = 0;
        bool hitPlayer = false; // the damage went to the player
        Vector3 normal;       // of the surface hit; zero when nothing was
    };

    // Starts one burst of `burstShots` shots; the first goes now, the others every fireRate
    // seconds. A burst ends early when the magazine runs dry, and the reload then starts.
    FireResult Fire();
    // Starts the reload unless it runs or the magazine is full; false then.
    bool Reload();

    // Where the shots go. The behaviour sets it before Fire(); until it does (or after
    // ClearAimPoint) the weapon aims by itself: at its NPC's lastVisibleTargetPosition while
    // TargetAIComponent is set, otherwise at the player's aim point.
    void SetAimPoint(Vector3 point);
    void ClearAimPoint();
    // The point the next shot goes for, before the spread; false when there is nothing to
    // aim at (no aim point, no enemy target and no player).
    bool aimPoint(Vector3* out) const;

    int32_t bulletsLeft() const { return bulletsLeft_; }
    bool firing() const { return burst_.running(); }
    bool reloading() const { return reload_.running(); }
    // Game time of the last shot; -infinity before the first.
    float lastShotTime() const { return lastShotTime_; }
    int32_t shotsFired() const { return shotsFired_; }
    // The last shot, when shotsFired() > 0.
    const Shot& lastShot() const { return recent_.empty() ? lastShot_ : recent_.back(); }
    // The last kShotMemory shots, oldest first, for tracers and hit marks.
    static constexpr std::size_t kShotMemory = 8;
    const std::vector<Shot>& recentShots() const { return recent_; }

    void Awake() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<NPCAttack>& t);

private:
    Sequence burst(int32_t shots);
    Sequence reload();
    void shoot();
    Vector3 origin() const;

    int32_t bulletsLeft_ = 0;
    float lastShotTime_ = -INFINITY;
    int32_t shotsFired_ = 0;
    bool hasAimPoint_ = false;
    Vector3 aimPoint_;
    SequenceHandle burst_;
    SequenceHandle reload_;
    Shot lastShot_;              // read only before the first shot
    std::vector<Shot> recent_;   // at most kShotMemory, room kept from Awake
    std::vector<RaycastHit> hits_;  // reused by every shot
};
