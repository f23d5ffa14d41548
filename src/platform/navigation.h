#pragma once
// Navigation: agents walking a navigation mesh, and the marker for what the mesh is
// built from.
//
// Each environment (a root object of the scene) gets its own mesh, built from the static
// geometry of its objects that carry NavigationStatic. The mesh is built at the end of the
// frame in which that geometry changed (a level load) when any agent exists, or else when
// an agent first needs it; the same geometry reuses the same mesh.
//
// Agents move in the physics step: the crowd steers them along their paths at their
// speed and acceleration, moves their transforms and turns them to face their velocity at
// angularSpeed. A missing mesh, an agent off the mesh or an unreachable destination is
// absorbed: the agent stands, isOnNavMesh() says false where it applies, and the agent
// writes one log line about it, not one per frame.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace engine {
class Navigation;
}  // namespace engine

// Marks this object's static geometry (its colliders; for now its unit box, sized by its
// transform's scale) as ground, walls and obstacles of its environment's mesh.
// No fields. Turning such an object on or off rebuilds the mesh when next needed.
class NavigationStatic final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<NavigationStatic>& t);
};

class NavMeshAgent final : public Component {
public:
    // Scene fields; the crowd reads them every physics step, so a change applies at once.
    float speed = 3.5f;            // top speed, m/s
    float acceleration = 8.0f;     // m/s^2, also the braking rate
    float angularSpeed = 120.0f;   // degrees/s when turning to face the velocity
    float radius = 0.5f;           // m, for steering around other agents
    float height = 2.0f;           // m
    float stoppingDistance = 0.0f; // the agent brakes once this close to its destination
    bool updateRotation = true;    // false leaves the rotation to the game

    // Sends the agent to the point on the mesh nearest to `target`. False (and the agent
    // stands) when the agent is off the mesh, there is no mesh near the target, or the
    // target lies on a part of the mesh the agent cannot reach.
    bool SetDestination(Vector3 target);
    // The destination last set, or the agent's own position when it has none.
    Vector3 destination() const;
    // A stopped agent brakes and stands; it keeps its destination for Resume().
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    void Stop() { setIsStopped(true); }
    void Resume() { setIsStopped(false); }
    // Drops the destination; the agent brakes and stands.
    void ResetPath();
    // Moves the agent to the mesh point nearest to `position` at once, dropping its path.
    // False when there is no mesh there.
    bool Warp(Vector3 position);

    // True while the agent stands on a navigation mesh.
    bool isOnNavMesh() const;
    // True from SetDestination until the path is planned (the next physics step).
    bool pathPending() const;
    // True while the agent has a destination and a path to it.
    bool hasPath() const;
    // Distance left along the path to the destination; 0 without one; infinity while pending.
    float remainingDistance() const;
    // World velocity of the agent, m/s.
    Vector3 velocity() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<NavMeshAgent>& t);

private:
    friend class engine::Navigation;

    // Scene field "destination": where the agent sets out for at its Start, once the whole
    // scene (its mesh geometry too) is in place. Not a number when the scene gives none.
    Vector3 startDestination_{NAN, NAN, NAN};
    // What the game asked for; kept here so it survives a rebuilt mesh.
    Vector3 destination_;
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool requestDirty_ = false;  // destination or stop changed since the last step
    // The navigation's slot for this agent, valid for the navigation `owner_`.
    uint32_t slot_ = UINT32_MAX;
    uint64_t owner_ = 0;
};

// What a static path query found.
enum class NavPathStatus {
    Complete,      // the corners end at the goal
    Partial,       // the goal lies where the start cannot reach: the corners end nearest to it
    NoMesh,        // no environment that is switched on has a navigation mesh
    StartOffMesh,  // no mesh near the start
    GoalOffMesh,   // no mesh near the goal on the start's mesh
};

const char* navPathStatusName(NavPathStatus status);

namespace NavMesh {
// The shortest path over the navigation mesh under `from` (the first environment that is
// switched on with a mesh within 1 m sideways and 2 m up or down of it), to the mesh point
// nearest `to` (within 2 m sideways and 4 m up or down), as the agents' crowd would plan
// it. Output: `corners`, cleared first, holds the start on the mesh, each turn and the end;
// empty unless Complete or Partial. Builds the environment's mesh if it is due. Limit: a
// path of up to 512 mesh polygons; a longer one comes back Partial.
NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
}  // namespace NavMesh
