#pragma once
// The enemy's brain. It drives the enemy's navigation agent, its legacy animation or its
// animator and a footsteps source, and works with the kit's NPC registry ("NPC Manager"),
// its NPC weapon and damage component, the player's walker and the player's weapons.
//
// One enemy is a handful of sequences:
//   SpawnNPC       1 s after enabling: stuck (no mesh), hunter, patroller or guard
//   Patrol         once a second along the waypoint route (ping-pong, or once to its end)
//   StandWatch     once a second at the post
//   AttackTarget   once per physics step while a target is perceived or chased
//   Shoot          one shot cycle, awaited by AttackTarget
//   RotateTowards  4 s of turning on the spot, beside AttackTarget
//   PlayFootSteps  every frame from the spawn check on
// Patrol and StandWatch wait for the AttackTarget they start, so the enemy goes back to
// what it was doing once the attack ends.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/kit_npc.h"
#include "platform/kit_npc_weapon.h"
#include "platform/kit_player.h"
#include "platform/kit_spawner.h"
#include "platform/kit_waypoints.h"
#include "platform/kit_weapons.h"
#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sequence.h"

// Fields of the kit's NPC base (factionNum, eyeHeight, sneakRangeMod, heardPlayer,
// ignoreFriendlyFire, playerTransform, target, targetEyeHeight, TargetAIComponent,
// lastVisibleTargetPosition, attackedTime, playerAttacked, damaged, spawned, huntPlayer,
// walkOnPatrol, waypointGroup, firstWaypoint, NPCSpawnerComponent, NPCRegistryComponent)
// are this component's too; the scene sees them all under the same names.
class AI : public NPC {
public:
    // Buildings, the player's body, enemies, cover, ground: 1584128.
    static constexpr int32_t kSearchMask =
        LayerMask::bit(LayerMask::kBuildings) | LayerMask::bit(LayerMask::kPlayer) | LayerMask::bit(LayerMask::kEnemies) |
        LayerMask::bit(LayerMask::kCover) | LayerMask::bit(LayerMask::kGround);
    static_assert(kSearchMask == 1584128);
    static constexpr const char* kNoNavmeshLog =
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to navmesh.";

    // What the enemy is doing, for automation and tests.
    enum class State { Spawning, Stuck, Hunting, Patrolling, Guarding, Attacking, Dead };

    Ref<GameObject> playerObj;
    Ref<GameObject> NPCMgrObj;
    Ref<PlayerWalker> FPSWalker;
    Ref<NPCAttack> NPCAttackComponent;
    Ref<PlayerWeapons> PlayerWeaponsComponent;
    Ref<Weapon> WeaponBehaviorComponent;  // the player's current weapon, as last heard
    Ref<NavMeshAgent> agent;
    Ref<CapsuleCollider> capsule;
    Ref<Animation> AnimationComponent;
    Ref<Animator> AnimatorComponent;
    bool useMecanim = false;
    Ref<Transform> objectWithAnims;
    float randomSpawnChance = 1;
    float runSpeed = 6;
    float walkSpeed = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float speedAmt = 1;
    float rotationSpeed = 5;
    Ref<Transform> myTransform;
    bool patrolOnce = false;
    Ref<Transform> curWayPoint;
    bool countBackwards = false;
    float pickNextWaypointDistance = 2;
    Vector3 startPosition;
    Ref<AudioSource> footStepsFx;
    std::vector<const AudioClip*> footSteps;
    // By Surface (platform/kit_surfaces.h): the step on what the enemy stands on, in place
    // of the footSteps clip drawn; that clip where the list has none.
    std::vector<const AudioClip*> surfaceSteps;
    // Called out once, on the enemy's first AudioSource, when it first finds the player.
    const AudioClip* shoutSound = nullptr;
    float walkStepTime = 1;
    float runStepTime = 1;
    float stepInterval = 0;
    float stepTime = 0;
    float shootRange = 15;
    float attackRange = 30;
    float listenRange = 30;
    float shotDuration = 0;
    float shootAnimSpeed = 1;
    float attackRangeAmt = 30;
    float shootAngle = 3;
    float delayShootTime = 0.35f;
    bool drawDebugGizmos = false;
    Ref<Collider> targetCol;
    float attackTime = -16;
    bool attackFinished = true;
    bool turning = false;
    float targetDistance = 0;
    Vector3 targetDirection;
    bool sightBlocked = false;
    bool pursueTarget = false;
    float timeout = 0;
    int32_t searchMask = 0;

    // Perception (hearing, the lean, line of sight) of the target this moment.
    bool CanSeeTarget();
    // Runs towards the target's current position, unless a shot cycle runs.
    void SearchTarget();
    // Animation and footstep rate for a speed: run above walkSpeed, walk above 0, else stand.
    void SetSpeed(float speed);
    // Sends the agent to `point` at speedAmt; nothing while a shot cycle runs.
    void MoveTowards(Vector3 point);
    // The waypoint after position `curWaypointNumber` of the route, walking it ping-pong.
    Transform* PickNextWaypoint(int32_t curWaypointNumber);

    Sequence SpawnNPC();
    Sequence StandWatch();
    Sequence Patrol();
    Sequence AttackTarget();
    Sequence Shoot();
    Sequence RotateTowards(Vector3 point);
    Sequence PlayFootSteps();

    // The spawner's start of the spawn decision.
    void StartSpawn() override;

    State state() const;
    static const char* stateName(State state);
    // The player's lean object, or null.
    Transform* leanTransform() const;

    void OnEnable() override;
    void Start() override;
    void OnDrawGizmos() override;

    static void reflect(TypeBuilder<AI>& t);

private:
    enum class Mode { Waiting, Stuck, Hunting, Patrolling, Guarding };

    // attackRangeAmt: three times attackRange for 6 s after a hit.
    void widenAttackRange();
    // PlayerWeaponsComponent from the camera's weaponObj (or below it).
    void findPlayerWeapons(GameObject* weaponObj);
    // The hearing check's look at the player's current weapon: false without one; else
    // WeaponBehaviorComponent = it, and true when it fired unsilenced less than 2 s ago.
    bool heardGunfire(float now);
    void stopAgent();
    Vector3 targetPoint(const Transform& t) const { return t.position() + t.up() * targetEyeHeight; }
    void guardHere(Vector3 post);
    // The shout of the first detection of the player (seen or heard), once per enemy.
    void noticePlayer();

    Mode mode_ = Mode::Waiting;
    SequenceHandle spawn_;
    SequenceHandle idle_;  // Patrol or StandWatch
    SequenceHandle attack_;
    bool noticedPlayer_ = false;
};
