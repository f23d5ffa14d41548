#pragma once
// The enemies' side of the first-person kit: what every enemy shares with the kit (NPC),
// the player's posture as the enemies read it (PlayerPosture), and the registry of enemies
// on the object "NPC Manager" with its closest-target query (NPCRegistry).
//
// The kit knows no enemy behaviour. The game's behaviour component derives from NPC and
// keeps the fields below under these names; the registry, the NPC weapon (kit_npc_weapon.h),
// the damage component (kit_damage.h) and the spawner (kit_spawner.h) read and write them,
// and call StartSpawn() when a spawner has made the enemy.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/kit_waypoints.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

class NPCRegistry;
class NPCSpawner;

// A faction number that counts the changes of every enemy's faction, so the registry can
// keep its enemies bucketed by faction and know exactly when a bucket went stale. Reads and
// writes as a plain int32_t; the scene loader and instantiate write it directly, only into
// enemies that are not yet in a registry.
class FactionNumber {
public:
    using ReflectedAs = int32_t;
    constexpr FactionNumber(int32_t v = 1) : value_(v) {}
    FactionNumber(const FactionNumber&) = default;
    FactionNumber& operator=(const FactionNumber& o) { return *this = o.value_; }
    FactionNumber& operator=(int32_t v) {
        if (v != value_) {
            value_ = v;
            ++changes_;
        }
        return *this;
    }
    constexpr operator int32_t() const { return value_; }
    // Changes of any enemy's faction so far.
    static uint64_t changes() { return changes_; }

private:
    int32_t value_;
    static inline uint64_t changes_ = 0;
};

class NPC : public Component {
public:
    // Read by the kit (the behaviour's scene values).
    FactionNumber factionNum = 1;   // 1 friendly until the player hits it; 2 and 3 hostile groups
    float eyeHeight = 0.4f;         // eye point above the position
    float sneakRangeMod = 0.4f;     // factor on the player's range while the player crouches
    bool heardPlayer = false;       // a heard player is seen at full range, crouched or not
    bool ignoreFriendlyFire = false;
    Ref<Transform> playerTransform; // set by the behaviour; empty: the object tagged "Player"

    // Written by the registry's query and the damage component; the NPC weapon reads them.
    Ref<Transform> target;
    float targetEyeHeight = 0;
    Ref<NPC> TargetAIComponent;  // the enemy targeted; empty while the target is the player
    Vector3 lastVisibleTargetPosition;
    float attackedTime = 0;      // game time of the last hit taken
    bool playerAttacked = false; // a hit by the player turned this enemy against the player
    bool damaged = false;        // the once-only retaliation has been decided

    // Written by the spawner that made this enemy, before it comes to life.
    bool spawned = false;
    bool huntPlayer = false;
    bool walkOnPatrol = true;
    Ref<WaypointGroup> waypointGroup;
    int32_t firstWaypoint = 1;  // 1-based
    Ref<NPCSpawner> NPCSpawnerComponent;
    // Set by the behaviour before its first frame; empty: the registry on "NPC Manager".
    Ref<NPCRegistry> NPCRegistryComponent;

    // Starts the spawn decision; the spawner calls it once the enemy is set up and active.
    virtual void StartSpawn() = 0;

    // Position + up x eyeHeight.
    Vector3 eyePoint() const;
    // playerTransform, or the active object tagged "Player"; null when neither.
    Transform* player() const;
    // A quarter of the height of the player's body capsule (its CharacterController, or
    // else its CapsuleCollider); 0 without a player or a capsule.
    float playerAimHeight() const;
    // The registry this enemy belongs to: NPCRegistryComponent, or the one on "NPC Manager".
    NPCRegistry* registry() const;

    // target = the player, targetEyeHeight = the aim height, TargetAIComponent = none.
    // Nothing changes when there is no player.
    void targetPlayer();
    // target = its transform, TargetAIComponent = it, targetEyeHeight = its eyeHeight.
    void targetEnemy(NPC* other);
};

// The player's posture as enemies read it. The player's walker implements it; the kit finds
// it among the components of the player's object.
class PlayerPosture {
public:
    virtual bool isCrouched() const = 0;
    virtual bool isProne() const = 0;

protected:
    ~PlayerPosture() = default;
};

// On the object "NPC Manager": every living enemy, in the order they registered, and the
// query that hands out targets.
class NPCRegistry : public Component {
public:
    static constexpr const char* kObjectName = "NPC Manager";
    static constexpr float kProneRangeFactor = 0.75f;  // on top of sneakRangeMod while prone

    enum class TargetResult {
        None,    // nothing changed
        Player,  // the player is the target
        Enemy,   // another enemy is the target
    };

    // The enemies in registration order; gone ones read as empty until the next Register.
    const std::vector<Ref<NPC>>& Npcs() const { return npcs_; }
    // Appends `npc`. False (and nothing changes) for null or an enemy already in the list.
    bool Register(NPC* npc);
    // False when `npc` was not in the list.
    bool Unregister(NPC* npc);

    // The closest-target query for the enemy on `npcObject` with range `range` and faction
    // `faction`: the player when it is within its range (shortened by the sneak factor while
    // it crouches or lies prone, unless the enemy heard it) and nearer than the nearest
    // hostile enemy; otherwise that enemy, when one is nearer than `range`. Writes target,
    // targetEyeHeight, TargetAIComponent and, for an enemy, lastVisibleTargetPosition.
    // An object without an NPC gets None. Distances are between positions.
    TargetResult FindClosestTarget(GameObject* npcObject, float range, int32_t faction) const;
    // The same for an enemy already at hand, without looking it up among its object's
    // components (a thousand enemies deciding in one frame would do that a thousand times).
    TargetResult FindClosestTarget(NPC& self, float range, int32_t faction) const;

    // Whether an enemy of `faction` may target one of `other`: 1 targets 2 and 3; 2 targets
    // 1 and 3; 3 every faction but 3; any other faction none.
    static bool hostile(int32_t faction, int32_t other);
    // Whether the query may give an enemy of `faction` the player: all but faction 1.
    static bool mayTargetPlayer(int32_t faction) { return faction != 1; }
    // The registry on the active object "NPC Manager", or null.
    static NPCRegistry* find();

    NPCRegistry();
    ~NPCRegistry() override;
    static void reflect(TypeBuilder<NPCRegistry>& t);

private:
    // The enemies' positions bucketed on a grid over x and z, so that the query looks at the
    // near ones first and stops once the rest are farther than its best. Built when a second
    // query finds the positions (Transform::positionEpoch) and the list as at the first one.
    struct Grid;
    // Returns the hostile enemy the query would take: the nearest within range, the earliest
    // in the list on a tie; writes its distance.
    NPC* nearestHostile(const NPC* self, Vector3 at, float range, int32_t faction, float* distance) const;
    NPC* nearestHostileInList(const NPC* self, Vector3 at, float range, int32_t faction, float* distance) const;

    std::vector<Ref<NPC>> npcs_;
    uint64_t listVersion_ = 0;
    std::unique_ptr<Grid> grid_;
};
