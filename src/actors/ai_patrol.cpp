// Spawn, watch and patrol: the top of the enemy's state machine.

#include "actors/ai.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {
constexpr float kSpawnDelay = 1;
constexpr float kIdleStep = 1;         // patrol and watch decide once a second
constexpr float kHunterRange = 2048;
constexpr float kWidenSeconds = 6;     // after a hit the enemy looks three times as far
constexpr float kWidenFactor = 3;
}  // namespace

// Chooses the enemy's behaviour once, in the order hunter, patrol, guard. Without an agent on the
// mesh it ends as Stuck, before footsteps or any behaviour loop has started.
Sequence AI::SpawnNPC() {
    co_await waitSeconds(kSpawnDelay);
    NavMeshAgent* a = agent.get();
    if (!a || !a->isOnNavMesh()) {
        mode_ = Mode::Stuck;
        Debug::Log(kNoNavmeshLog);
        co_return;
    }
    startSequence(PlayFootSteps());

    if (huntPlayer) {
        mode_ = Mode::Hunting;
        // CanSeeTarget leaves the player alone for faction 1 until attacked, so a hunter is moved
        // out of that faction.
        factionNum = 2;
        targetPlayer();
        attackRange = kHunterRange;
        if (Transform* t = target.get()) lastVisibleTargetPosition = targetPoint(*t);
        attack_ = startSequence(AttackTarget());
        speedAmt = runSpeed;
        if (Transform* t = target.get()) MoveTowards(t->position());
        co_return;
    }

    WaypointGroup* route = waypointGroup.get();
    // 1-based; checked before the subtraction, which the lowest int could not take.
    Transform* first = route && firstWaypoint >= 1 ? route->at(firstWaypoint - 1) : nullptr;
    // Without a route, with firstWaypoint below 1, or when the route yields no waypoint, the enemy
    // guards instead. firstWaypoint 1 means index 0.
    if (first) {
        mode_ = Mode::Patrolling;
        curWayPoint = first;
        speedAmt = runSpeed;
        // Also the post StandWatch returns to, should Patrol later lose its route.
        startPosition = first->position();
        MoveTowards(startPosition);
        idle_ = startSequence(Patrol());
        co_return;
    }

    mode_ = Mode::Guarding;
    MoveTowards(startPosition);
    idle_ = startSequence(StandWatch());
}

// Computed from attackRange each time, so repeated hits do not multiply: a range of 20 becomes 60
// until six seconds after attackedTime, then 20 again.
void AI::widenAttackRange() {
    if (huntPlayer) return;
    attackRangeAmt = attackedTime + kWidenSeconds > Time::time() ? kWidenFactor * attackRange : attackRange;
}

// Starts StandWatch beside the caller, so Patrol must end right after this call or two loops would
// steer the enemy.
void AI::guardHere(Vector3 post) {
    speedAmt = 0;
    startPosition = post;
    mode_ = Mode::Guarding;
    idle_ = startSequence(StandWatch());
}

// Decides once per kIdleStep and waits out any attack it starts, so patrol moves and attack moves
// do not compete. It ends only by handing over to StandWatch.
Sequence AI::Patrol() {
    for (;;) {
        Transform* waypoint = curWayPoint.get();
        WaypointGroup* route = waypointGroup.get();
        if (!waypoint || !route) {
            mode_ = Mode::Guarding;
            idle_ = startSequence(StandWatch());
            co_return;
        }
        const Vector3 point = waypoint->position();
        const float distance = Vector3::Distance(point, transform().position());
        const int32_t number = route->indexOf(waypoint);
        const bool reached = distance < pickNextWaypointDistance;

        // With four waypoints the last is number 3; until it is reached the step goes on below as
        // usual.
        if (patrolOnce && number == route->count() - 1) {
            if (reached) {
                guardHere(point);
                co_return;
            }
        } else if (reached) {
            // PickNextWaypoint needs a neighbour to go to; with a single waypoint it would ask for
            // index -1.
            if (route->count() == 1) {
                guardHere(point);
                co_return;
            }
            curWayPoint = PickNextWaypoint(number);
            // A spawned enemy runs to its first waypoint and walks from then on.
            if (spawned && Vector3::Distance(point, transform().position()) < pickNextWaypointDistance) walkOnPatrol = true;
        }

        widenAttackRange();
        // A heard player is enough to attack, even unseen.
        if ((target && CanSeeTarget()) || heardPlayer) {
            attack_ = startSequence(AttackTarget());
            co_await attack_;
            co_await waitSeconds(kIdleStep);
            continue;
        }
        if (NPCRegistry* r = registry()) r->FindClosestTarget(*this, attackRangeAmt, factionNum);
        // Shoot sets attackTime two seconds ahead, so the enemy holds its place for that long
        // after firing.
        if (attackTime < Time::time()) {
            speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
            // Still the waypoint of this step's start: the next one is headed for next step.
            MoveTowards(point);
        }
        co_await waitSeconds(kIdleStep);
    }
}

// Walks the route to and fro, with countBackwards holding the direction between calls. Three
// waypoints give 0, 1, 2, 1, 0, 1: at either end the flag flips and the neighbour is returned, so
// the end is not visited twice running.
Transform* AI::PickNextWaypoint(int32_t n) {
    const WaypointGroup* route = waypointGroup.get();
    if (!route) return nullptr;
    if (countBackwards) {
        if (n > 0) return route->at(n - 1);
        countBackwards = false;
        return route->at(1);
    }
    if (n < route->count() - 1) return route->at(n + 1);
    countBackwards = true;
    return route->at(n - 1);
}

// The guard's loop, which has no exit of its own. Unlike Patrol it goes on to the post check as
// soon as an attack ends, and waits afterwards.
Sequence AI::StandWatch() {
    for (;;) {
        widenAttackRange();
        if ((target && CanSeeTarget()) || heardPlayer) {
            attack_ = startSequence(AttackTarget());
            co_await attack_;
        } else if (NPCRegistry* r = registry()) {
            r->FindClosestTarget(*this, attackRangeAmt, factionNum);
        }
        if (attackTime < Time::time()) {
            // The same tolerance as for reaching a waypoint, so small offsets do not set the guard
            // walking.
            if (Vector3::Distance(startPosition, transform().position()) > pickNextWaypointDistance) {
                speedAmt = walkSpeed;
                MoveTowards(startPosition);
            } else {
                speedAmt = 0;
                SetSpeed(0);
                if (useMecanim) {
                    if (Animator* an = AnimatorComponent.get()) an->SetBool("Idle", true);
                } else if (Animation* anim = AnimationComponent.get()) {
                    anim->CrossFade("idle", 0.3f);
                }
            }
        }
        co_await waitSeconds(kIdleStep);
    }
}
