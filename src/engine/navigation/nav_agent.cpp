// NavMeshAgent and NavigationStatic: thin fronts on the runtime's navigation.

#include <cmath>

#include "engine/navigation/navigation.h"
#include "platform/navigation.h"
#include "platform/object.h"

using engine::Navigation;

void NavigationStatic::OnEnable() {
    if (Navigation* nav = Navigation::current()) nav->addStatic(*this);
}

void NavigationStatic::OnDisable() {
    // removeStatic ignores what it does not hold.
    if (Navigation* nav = Navigation::current()) nav->removeStatic(*this);
}

// May run after OnDisable has already removed the object; the second removal then does nothing.
void NavigationStatic::OnDestroy() { OnDisable(); }

void NavigationStatic::reflect(TypeBuilder<NavigationStatic>&) {}

void NavMeshAgent::OnEnable() {
    if (Navigation* nav = Navigation::current()) nav->addAgent(*this);
}

void NavMeshAgent::Start() {
    // Only x is tested: a start destination whose x is not finite counts as unset, and no request
    // is made.
    if (std::isfinite(startDestination_.x)) SetDestination(startDestination_);
}

void NavMeshAgent::OnDisable() {
    // Looks up the navigation of the agent's own runtime, where OnEnable uses the current one.
    if (Navigation* nav = Navigation::ofRuntime(owner_)) nav->removeAgent(*this);
    // Reset even when no navigation was found, so the agent never keeps an old slot number while
    // disabled.
    slot_ = UINT32_MAX;
}

void NavMeshAgent::OnDestroy() { OnDisable(); }

bool NavMeshAgent::SetDestination(Vector3 target) {
    Navigation* nav = Navigation::ofRuntime(owner_);
    return nav && nav->setDestination(*this, target);
}

// Without a destination this is the agent's own position, so callers that measure the distance to
// it get zero.
Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavMeshAgent::setIsStopped(bool stopped) {
    // Stored before applyRequest, which is given the agent and no flag of its own.
    stopped_ = stopped;
    if (Navigation* nav = Navigation::ofRuntime(owner_)) nav->applyRequest(*this);
}

void NavMeshAgent::ResetPath() {
    // destination_ keeps its old value, but destination() stops returning it once this flag is
    // off.
    hasDestination_ = false;
    if (Navigation* nav = Navigation::ofRuntime(owner_)) nav->applyRequest(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    Navigation* nav = Navigation::ofRuntime(owner_);
    return nav && nav->warp(*this, position);
}

// onMesh takes a mutable agent, hence the cast. False also when the runtime has no navigation.
bool NavMeshAgent::isOnNavMesh() const {
    Navigation* nav = Navigation::ofRuntime(owner_);
    return nav && nav->onMesh(const_cast<NavMeshAgent&>(*this));
}

bool NavMeshAgent::pathPending() const {
    const Navigation* nav = Navigation::ofRuntime(owner_);
    return nav && nav->pathPending(*this);
}

// Does not look at pathPending, so callers that need a finished path must ask for that separately.
bool NavMeshAgent::hasPath() const { return hasDestination_ && isOnNavMesh(); }

float NavMeshAgent::remainingDistance() const {
    Navigation* nav = Navigation::ofRuntime(owner_);
    // Returns 0 when there is no navigation too, so 0 alone does not prove that the agent has
    // arrived.
    return nav ? nav->remainingDistance(const_cast<NavMeshAgent&>(*this)) : 0.0f;
}

Vector3 NavMeshAgent::velocity() const {
    const Navigation* nav = Navigation::ofRuntime(owner_);
    return nav ? nav->velocity(*this) : Vector3::zero();
}

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed).atLeast(0);
    t.field("acceleration", &NavMeshAgent::acceleration).atLeast(0);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed).atLeast(0);
    t.field("radius", &NavMeshAgent::radius).atLeast(0);
    // The one exclusive limit here: a height of 0 is refused, while a speed or radius of 0 is
    // accepted.
    t.field("height", &NavMeshAgent::height).above(0);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance).atLeast(0);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
    // The scene's "destination" fills startDestination_, not destination_; Start turns it into a
    // real request.
    t.field("destination", &NavMeshAgent::startDestination_);
    t.field("isStopped", &NavMeshAgent::stopped_);
    t.op("Stop", &NavMeshAgent::Stop);
    t.op("Resume", &NavMeshAgent::Resume);
    t.op("ResetPath", &NavMeshAgent::ResetPath);
}

const char* navPathStatusName(NavPathStatus status) {
    switch (status) {
        case NavPathStatus::Complete: return "complete";
        case NavPathStatus::Partial: return "partial";
        case NavPathStatus::NoMesh: return "no mesh";
        case NavPathStatus::StartOffMesh: return "start off the mesh";
        case NavPathStatus::GoalOffMesh: return "goal off the mesh";
    }
    // Reached only by a value outside the enum.
    return "?";
}

NavPathStatus NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    // Cleared before the lookup, so a caller's reused vector holds no old path when the answer is
    // NoMesh.
    corners.clear();
    Navigation* nav = Navigation::current();
    return nav ? nav->calculatePath(from, to, corners) : NavPathStatus::NoMesh;
}
