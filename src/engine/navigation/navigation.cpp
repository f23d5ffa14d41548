#include "engine/navigation/navigation.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/core.h"
#include "platform/log.h"
#include "platform/object.h"

namespace engine {

namespace {

constexpr int kMaxAgentsPerCrowd = 1024;
// A crowd starts with room for twice the agents the runtime holds (at least this many),
// for a spawner's reinforcements, and doubles when full: the crowd's step walks every slot
// it has, used or not.
constexpr int kMinCrowdCapacity = 32;
constexpr float kMaxAgentRadius = 2.0f;
// A destination that wandered this far from the point its path was searched for gets a new
// search (metres, along the ground). Closer, the crowd's corridor is stretched to it: a
// corridor stretched much further may go the long way round an obstacle.
constexpr float kReplanDistance = 2.0f;
// The crowd's corridors hold at most this many polygons (its path result size).
constexpr int kCorridorPolys = 256;
// How far an agent may stand from the mesh and still be put on it, and how far a
// destination may lie from it.
constexpr Vector3 kPlaceExtents{1.0f, 2.0f, 1.0f};
constexpr Vector3 kTargetExtents{2.0f, 4.0f, 2.0f};

enum WarnBit : uint32_t { kWarnOffMesh = 1, kWarnNoTarget = 2, kWarnUnreachable = 4, kWarnCrowdFull = 8 };

float nonNegative(float v) { return v >= 0 ? v : 0; }  // NaN too

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::min(nonNegative(a.radius), kMaxAgentRadius);
    p.height = a.height > 0.01f ? a.height : 0.01f;
    p.maxAcceleration = nonNegative(a.acceleration);
    p.maxSpeed = nonNegative(a.speed);
    const float r = std::max(p.radius, 0.1f);
    p.collisionQueryRange = r * 12.0f;
    p.pathOptimizationRange = r * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

Vector3 vec(const float* v) { return {v[0], v[1], v[2]}; }

std::string describe(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

GameObject* rootOf(const GameObject& go) { return go.transform().root()->gameObject(); }

bool pendingState(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct Navigation::Environment {
    HandleId root;
    std::vector<NavigationStatic*> statics;
    bool dirty = true;
    bool manual = false;         // the mesh came from setMesh
    bool failureLogged = false;
    std::shared_ptr<NavMesh> mesh;
    dtCrowd* crowd = nullptr;
    int capacity = 0;  // agents the crowd has room for

    ~Environment() { dtFreeCrowd(crowd); }
};

struct Navigation::Slot {
    NavMeshAgent* agent = nullptr;
    Environment* env = nullptr;   // while placed
    int crowdIndex = -1;
    NavPolyRef targetRef = 0;
    // The last destination asked for and what it snapped to on this placement's mesh, so
    // that asking again for the same point does not search the mesh again.
    Vector3 askedFor{NAN, NAN, NAN};
    Vector3 askedSnapped;
    NavPolyRef askedRef = 0;
    Vector3 searchedFor{NAN, NAN, NAN};  // the destination of the last path search started
    Vector3 written;              // the position the crowd last gave the transform
    bool braking = false;         // inside the stopping distance
    uint32_t warned = 0;          // WarnBit set: each problem is logged once per agent
    uint64_t triedGeneration = UINT64_MAX;  // a failed placement is retried when meshes change
    Vector3 triedAt;              // ... or the agent moves
};

Navigation::Navigation(uint64_t runtimeSerial) : serial_(runtimeSerial), source_(&Navigation::unitBoxGeometry) {}
Navigation::~Navigation() = default;

Navigation* Navigation::current() { return currentService<Navigation>(); }

Navigation* Navigation::ofRuntime(uint64_t serial) {
    Core* rt = Core::currentOrNull();
    return rt && rt->serial() == serial ? rt->services().find<Navigation>() : nullptr;
}

NavMatrix Navigation::localToWorld(const Transform& t) {
    NavMatrix m;
    m.origin = t.TransformPoint(Vector3::zero());
    m.x = t.TransformPoint(Vector3::right()) - m.origin;
    m.y = t.TransformPoint(Vector3::up()) - m.origin;
    m.z = t.TransformPoint(Vector3::forward()) - m.origin;
    return m;
}

void Navigation::unitBoxGeometry(const GameObject& object, NavGeometry& out) {
    NavBox box;
    box.localToWorld = localToWorld(object.transform());
    out.boxes.push_back(box);
}

void Navigation::setGeometrySource(GeometrySource source) {
    source_ = source ? std::move(source) : GeometrySource(&Navigation::unitBoxGeometry);
    for (auto& env : environments_) env->dirty = !env->manual;
    ++meshGeneration_;
}

void Navigation::setBuildSettings(const NavBuildSettings& settings) {
    settings_ = settings;
    for (auto& env : environments_) env->dirty = !env->manual;
    ++meshGeneration_;
}

Navigation::Environment* Navigation::environmentOf(HandleId root) {
    for (auto& env : environments_) {
        if (env->root == root) return env.get();
    }
    return nullptr;
}

Navigation::Environment& Navigation::environmentFor(GameObject* root) {
    if (Environment* env = environmentOf(root->handle())) return *env;
    environments_.push_back(std::make_unique<Environment>());
    environments_.back()->root = root->handle();
    return *environments_.back();
}

namespace {

dtCrowd* makeCrowd(int capacity, dtNavMesh* mesh) {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, kMaxAgentRadius, mesh)) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    // Low-quality sampling: enough for a handful of enemies in the open, and it keeps a
    // thousand agents inside the physics step's budget.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &oa);
    return crowd;
}

// Puts agent `from` of one crowd into `to` as it stands: position, velocities, corridor and
// move request; a path search still in the old crowd's queue starts again.
int copyAgent(const dtCrowdAgent& from, dtCrowd& to) {
    const int index = to.addAgent(from.npos, &from.params);
    if (index < 0) return -1;
    dtCrowdAgent& ag = *to.getEditableAgent(index);
    ag.state = from.state;
    ag.partial = from.partial;
    ag.topologyOptTime = from.topologyOptTime;
    ag.desiredSpeed = from.desiredSpeed;
    dtVcopy(ag.disp, from.disp);
    dtVcopy(ag.dvel, from.dvel);
    dtVcopy(ag.nvel, from.nvel);
    dtVcopy(ag.vel, from.vel);
    if (from.corridor.getPathCount() > 0) {
        ag.corridor.reset(from.corridor.getFirstPoly(), from.corridor.getPos());
        ag.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    }
    ag.targetState = from.targetState;
    ag.targetRef = from.targetRef;
    dtVcopy(ag.targetPos, from.targetPos);
    ag.targetReplan = from.targetReplan;
    ag.targetReplanTime = from.targetReplanTime;
    ag.targetPathqRef = DT_PATHQ_INVALID;
    if (from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        from.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    }
    return index;
}

}  // namespace

int Navigation::capacityFor() const {
    int capacity = kMinCrowdCapacity;
    while (capacity < 2 * static_cast<int>(agentCount_) && capacity < kMaxAgentsPerCrowd) capacity *= 2;
    return std::min(capacity, kMaxAgentsPerCrowd);
}

dtCrowd* Navigation::crowdOf(Environment& env) {
    if (env.crowd || !env.mesh) return env.crowd;
    env.capacity = capacityFor();
    env.crowd = makeCrowd(env.capacity, static_cast<dtNavMesh*>(env.mesh->detourMesh()));
    return env.crowd;
}

// A full crowd moves into one twice its size, its agents keeping their indexes' order.
bool Navigation::growCrowd(Environment& env) {
    if (!env.crowd || env.capacity >= kMaxAgentsPerCrowd) return false;
    const int capacity = std::min(env.capacity * 2, kMaxAgentsPerCrowd);
    dtCrowd* bigger = makeCrowd(capacity, static_cast<dtNavMesh*>(env.mesh->detourMesh()));
    if (!bigger) return false;
    std::vector<Slot*> placed;
    for (Slot& s : slots_) {
        if (s.env == &env && s.crowdIndex >= 0) placed.push_back(&s);
    }
    std::sort(placed.begin(), placed.end(), [](const Slot* a, const Slot* b) { return a->crowdIndex < b->crowdIndex; });
    for (Slot* s : placed) s->crowdIndex = copyAgent(*env.crowd->getAgent(s->crowdIndex), *bigger);
    dtFreeCrowd(env.crowd);
    env.crowd = bigger;
    env.capacity = capacity;
    return true;
}

bool Navigation::ensureMesh(Environment& env) {
    if (!env.dirty) return env.mesh != nullptr;
    env.dirty = false;
    std::shared_ptr<NavMesh> mesh;
    NavGeometry geometry;
    for (NavigationStatic* s : env.statics) source_(*s->gameObject(), geometry);
    Object* rootObject = handles::resolve(env.root);
    const std::string rootName = rootObject ? static_cast<GameObject*>(rootObject)->path() : std::string("?");
    if (!geometry.empty()) {
        NavBuildResult built = buildNavMeshCached(geometry, settings_);
        if (built.status == NavStatus::Ok) {
            mesh = std::move(built.mesh);
            env.failureLogged = false;
        } else if (!env.failureLogged) {
            env.failureLogged = true;
            Debug::LogWarning("navigation mesh of \"" + rootName + "\" not built: " + built.message);
        }
    }
    if (mesh != env.mesh) {
        replaceMesh(env, std::move(mesh));
        ++meshGeneration_;
    }
    return env.mesh != nullptr;
}

// Agents leave the old mesh and its crowd first; they come back onto the new one as placed.
void Navigation::replaceMesh(Environment& env, std::shared_ptr<NavMesh> mesh) {
    for (Slot& s : slots_) {
        if (s.env == &env) unplace(s);
    }
    dtFreeCrowd(env.crowd);
    env.crowd = nullptr;
    env.mesh = std::move(mesh);
}

void Navigation::pruneEnvironments() {
    for (std::size_t i = 0; i < environments_.size();) {
        Environment& env = *environments_[i];
        if (handles::resolve(env.root)) {
            ++i;
            continue;
        }
        // Its root went with its scene: agents that borrowed its mesh leave it first.
        for (Slot& s : slots_) {
            if (s.env == &env) unplace(s);
        }
        environments_.erase(environments_.begin() + static_cast<std::ptrdiff_t>(i));
        ++meshGeneration_;
    }
}

NavStatus Navigation::bakeScene(std::string* error) {
    pruneEnvironments();
    NavStatus first = NavStatus::Ok;
    for (auto& env : environments_) {
        if (!env->dirty) continue;
        // An environment left without geometry just loses its mesh.
        if (!ensureMesh(*env) && !env->statics.empty() && first == NavStatus::Ok) {
            first = NavStatus::BuildFailed;
            if (error) {
                Object* root = handles::resolve(env->root);
                *error = "navigation mesh of \"" + (root ? static_cast<GameObject*>(root)->path() : std::string("?")) +
                         "\" not built";
            }
        }
    }
    return first;
}

void Navigation::setMesh(GameObject* root, std::shared_ptr<NavMesh> mesh) {
    if (!root) return;
    Environment& env = environmentFor(rootOf(*root));
    env.manual = mesh != nullptr;
    env.dirty = !env.manual;
    if (mesh != env.mesh) replaceMesh(env, std::move(mesh));
    ++meshGeneration_;
}

const NavMesh* Navigation::meshOf(const GameObject* root) {
    if (!root) return nullptr;
    Environment* env = environmentOf(rootOf(*root)->handle());
    return env && ensureMesh(*env) ? env->mesh.get() : nullptr;
}

NavGeometry Navigation::geometryOf(const GameObject* root) {
    NavGeometry geometry;
    Environment* env = root ? environmentOf(rootOf(*root)->handle()) : nullptr;
    if (env) {
        for (NavigationStatic* s : env->statics) source_(*s->gameObject(), geometry);
    }
    return geometry;
}

void Navigation::addStatic(NavigationStatic& s) {
    Environment& env = environmentFor(rootOf(*s.gameObject()));
    env.statics.push_back(&s);
    env.dirty = !env.manual;
    ++meshGeneration_;
}

void Navigation::removeStatic(NavigationStatic& s) {
    for (auto& env : environments_) {
        auto it = std::find(env->statics.begin(), env->statics.end(), &s);
        if (it == env->statics.end()) continue;
        env->statics.erase(it);
        env->dirty = !env->manual;
        ++meshGeneration_;
        return;
    }
}

Navigation::Slot* Navigation::slotOf(const NavMeshAgent& a) {
    if (a.owner_ != serial_ || a.slot_ >= slots_.size() || slots_[a.slot_].agent != &a) return nullptr;
    return &slots_[a.slot_];
}

const Navigation::Slot* Navigation::slotOf(const NavMeshAgent& a) const {
    return const_cast<Navigation*>(this)->slotOf(a);
}

void Navigation::addAgent(NavMeshAgent& a) {
    if (slotOf(a)) return;
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[index] = Slot{};
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].agent = &a;
    a.slot_ = index;
    a.owner_ = serial_;
    ++agentCount_;
}

void Navigation::removeAgent(NavMeshAgent& a) {
    Slot* s = slotOf(a);
    if (!s) return;
    unplace(*s);
    s->agent = nullptr;
    freeSlots_.push_back(a.slot_);
    a.slot_ = UINT32_MAX;
    --agentCount_;
}

void Navigation::warnOnce(Slot& slot, uint32_t bit, const std::string& text) {
    if (slot.warned & bit) return;
    slot.warned |= bit;
    Debug::LogWarning("NavMeshAgent on \"" + slot.agent->gameObject()->path() + "\": " + text);
}

bool Navigation::place(Slot& slot) {
    if (slot.env) return true;
    NavMeshAgent& a = *slot.agent;
    Transform& t = a.transform();
    const Vector3 pos = t.position();
    if (slot.triedGeneration == meshGeneration_ && slot.triedAt == pos) return false;

    // The agent's own environment first, then any other one that is switched on.
    Environment* own = environmentOf(rootOf(*a.gameObject())->handle());
    Environment* found = nullptr;
    Vector3 onMesh;
    auto tryEnv = [&](Environment& env) {
        if (!ensureMesh(env)) return false;
        if (!env.mesh->nearestPoly(pos, kPlaceExtents, &onMesh)) return false;
        found = &env;
        return true;
    };
    if (!(own && tryEnv(*own))) {
        for (auto& env : environments_) {
            if (env.get() == own) continue;
            Object* root = handles::resolve(env->root);
            if (!root || !static_cast<GameObject*>(root)->activeInHierarchy()) continue;
            if (tryEnv(*env)) break;
        }
    }
    // ensureMesh may have bumped the generation; remember the one that failed.
    slot.triedGeneration = meshGeneration_;
    slot.triedAt = pos;
    if (!found) {
        warnOnce(slot, kWarnOffMesh, "no navigation mesh under it at " + describe(pos));
        return false;
    }
    dtCrowd* crowd = crowdOf(*found);
    const dtCrowdAgentParams params = paramsOf(a);
    const float p[3] = {onMesh.x, onMesh.y, onMesh.z};
    int index = crowd ? crowd->addAgent(p, &params) : -1;
    if (index < 0 && growCrowd(*found)) index = found->crowd->addAgent(p, &params);
    if (index < 0) {
        warnOnce(slot, kWarnCrowdFull, "the crowd is full (" + std::to_string(kMaxAgentsPerCrowd) + " agents)");
        return false;
    }
    slot.env = found;
    slot.crowdIndex = index;
    slot.braking = false;
    t.setPosition(onMesh);
    slot.written = t.position();
    if (a.hasDestination_) {
        slot.targetRef = found->mesh->nearestPoly(a.destination_, kTargetExtents, nullptr);
        if (!slot.targetRef) a.hasDestination_ = false;
    }
    applyRequest(a);
    return true;
}

void Navigation::unplace(Slot& slot) {
    if (!slot.env) return;
    if (slot.env->crowd && slot.crowdIndex >= 0) slot.env->crowd->removeAgent(slot.crowdIndex);
    slot.env = nullptr;
    slot.crowdIndex = -1;
    slot.triedGeneration = UINT64_MAX;
    slot.askedFor = Vector3(NAN, NAN, NAN);
    slot.askedRef = 0;
    slot.searchedFor = Vector3(NAN, NAN, NAN);
}

void Navigation::applyRequest(NavMeshAgent& a) {
    Slot* s = slotOf(a);
    if (!s || !s->env) return;
    dtCrowd* crowd = s->env->crowd;
    if (!a.hasDestination_ || a.stopped_ || s->braking || !s->targetRef) {
        crowd->resetMoveTarget(s->crowdIndex);
    } else if (!keepCorridor(*s, a.destination_)) {
        const float p[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
        crowd->requestMoveTarget(s->crowdIndex, static_cast<dtPolyRef>(s->targetRef), p);
        s->searchedFor = a.destination_;
    }
}

// Whether the agent's present move request can take `target` without a new path search:
// - the very point it already heads for: the crowd goes on, and a full search it queued
//   finishes (asking again would restart it from a short partial path every step);
// - a point near the one searched for while that search is still queued or under way: the
//   search ends at the new point (in another polygon, the crowd gets a partial corridor
//   that the next call stretches or searches again);
// - a point near the one searched for on a planned corridor: the corridor's end is moved
//   along the mesh to it, if nothing blocks the way.
// Otherwise the caller starts a new search.
bool Navigation::keepCorridor(Slot& s, Vector3 target) {
    dtCrowdAgent* ag = s.env->crowd->getEditableAgent(s.crowdIndex);
    const dtPolyRef ref = static_cast<dtPolyRef>(s.targetRef);
    const bool pending = pendingState(ag->targetState);
    if (!pending && ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    if (ag->targetRef == ref && vec(ag->targetPos) == target) return true;
    const Vector3 drift = target - s.searchedFor;
    if (!(Vector3(drift.x, 0, drift.z).sqrMagnitude() <= kReplanDistance * kReplanDistance)) return false;
    const float p[3] = {target.x, target.y, target.z};
    if (!pending) {
        if (ag->corridor.getPathCount() == 0) return false;
        auto* query = static_cast<dtNavMeshQuery*>(s.env->mesh->detourQuery());
        if (!ag->corridor.moveTargetPosition(p, query, s.env->crowd->getFilter(ag->params.queryFilterType))) return false;
        const Vector3 reached = vec(ag->corridor.getTarget());
        // Stopped short of the point (a wall, the mesh's edge): a search finds the way round.
        if (ag->corridor.getLastPoly() != ref || Vector3(reached.x - target.x, 0, reached.z - target.z).sqrMagnitude() > 1e-6f) {
            return false;
        }
        // The walk along the mesh keeps the old end's height: end exactly at the point.
        const int n = ag->corridor.getPathCount();
        if (reached.y != target.y && n <= kCorridorPolys) {
            dtPolyRef path[kCorridorPolys];
            std::copy(ag->corridor.getPath(), ag->corridor.getPath() + n, path);
            ag->corridor.setCorridor(p, path, n);
        }
    }
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, p);
    // A search not yet started will be for the new point.
    if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE) {
        s.searchedFor = target;
    }
    return true;
}

bool Navigation::setDestination(NavMeshAgent& a, Vector3 target) {
    Slot* s = slotOf(a);
    if (!s) return false;
    auto stand = [&] {
        a.hasDestination_ = false;
        s->braking = false;
        applyRequest(a);
        return false;
    };
    if (!place(*s)) return stand();
    Vector3 snapped = s->askedSnapped;
    NavPolyRef ref = s->askedRef;
    if (!(target == s->askedFor) || !ref) {
        ref = s->env->mesh->nearestPoly(target, kTargetExtents, &snapped);
        s->askedFor = target;
        s->askedSnapped = snapped;
        s->askedRef = ref;
    }
    if (!ref) {
        warnOnce(*s, kWarnNoTarget, "no navigation mesh near the destination " + describe(target));
        return stand();
    }
    const dtCrowdAgent* ag = s->env->crowd->getAgent(s->crowdIndex);
    if (s->env->mesh->island(ag->corridor.getFirstPoly()) != s->env->mesh->island(ref)) {
        warnOnce(*s, kWarnUnreachable, "the destination " + describe(target) + " cannot be reached");
        return stand();
    }
    a.destination_ = snapped;
    a.hasDestination_ = true;
    s->targetRef = ref;
    s->braking = false;
    applyRequest(a);
    return true;
}

bool Navigation::warp(NavMeshAgent& a, Vector3 position) {
    Slot* s = slotOf(a);
    if (!s) return false;
    unplace(*s);
    a.hasDestination_ = false;
    a.transform().setPosition(position);
    return place(*s);
}

bool Navigation::onMesh(NavMeshAgent& a) {
    Slot* s = slotOf(a);
    return s && place(*s);
}

bool Navigation::pathPending(const NavMeshAgent& a) const {
    const Slot* s = slotOf(a);
    if (!s || !s->env || !a.hasDestination_ || a.stopped_ || s->braking) return false;
    return pendingState(s->env->crowd->getAgent(s->crowdIndex)->targetState);
}

float Navigation::remainingDistance(NavMeshAgent& a) {
    Slot* s = slotOf(a);
    if (!s || !s->env || !a.hasDestination_) return 0;
    const dtCrowdAgent* ag = s->env->crowd->getAgent(s->crowdIndex);
    if (!a.stopped_ && !s->braking) {
        if (pendingState(ag->targetState)) return INFINITY;
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
            // The crowd's next corners, then a straight line past the last one it holds.
            float d = 0;
            Vector3 from = vec(ag->npos);
            for (int i = 0; i < ag->ncorners; ++i) {
                const Vector3 c = vec(&ag->cornerVerts[i * 3]);
                d += Vector3::Distance(from, c);
                from = c;
            }
            if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += Vector3::Distance(from, a.destination_);
            return d;
        }
    }
    // Standing (stopped or braking): a fresh path from where it is.
    const NavPath path = s->env->mesh->findPath(vec(ag->npos), a.destination_, kTargetExtents);
    return path.status == NavStatus::Ok ? path.length() : Vector3::Distance(vec(ag->npos), a.destination_);
}

Vector3 Navigation::velocity(const NavMeshAgent& a) const {
    const Slot* s = slotOf(a);
    if (!s || !s->env) return Vector3::zero();
    return vec(s->env->crowd->getAgent(s->crowdIndex)->vel);
}

// The mesh's query filter passes the walkable polygons only, as the crowd's default filter
// does (the rest carry no flag), so a planned path is one an agent would walk.
NavPathStatus Navigation::calculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    pruneEnvironments();
    bool anyMesh = false;
    const NavMesh* mesh = nullptr;
    for (auto& env : environments_) {
        Object* root = handles::resolve(env->root);
        if (!root || !static_cast<GameObject*>(root)->activeInHierarchy() || !ensureMesh(*env)) continue;
        anyMesh = true;
        if (env->mesh->nearestPoly(from, kPlaceExtents, nullptr)) {
            mesh = env->mesh.get();
            break;
        }
    }
    if (!anyMesh) return NavPathStatus::NoMesh;
    if (!mesh) return NavPathStatus::StartOffMesh;
    if (!mesh->nearestPoly(to, kTargetExtents, nullptr)) return NavPathStatus::GoalOffMesh;
    // Snapped with the agents' extents: the start's within the narrower ones found above.
    NavPath path = mesh->findPath(from, to, kTargetExtents);
    if (path.status != NavStatus::Ok || path.corners.empty()) return NavPathStatus::StartOffMesh;
    corners = std::move(path.corners);
    return path.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void Navigation::step(float dt) {
    if (agentCount_ == 0) return;
    pruneEnvironments();
    // Geometry that changed since the last step: rebuild before anyone steers on it.
    for (auto& env : environments_) {
        if (env->dirty) ensureMesh(*env);
    }
    for (Slot& s : slots_) {
        if (!s.agent) continue;
        NavMeshAgent& a = *s.agent;
        if (!s.env) {
            place(s);
            continue;
        }
        // Moved by the game since the crowd last put it down: a warp to where it is now.
        const Vector3 now = a.transform().position();
        if ((now - s.written).sqrMagnitude() > 1e-6f) {
            unplace(s);
            if (!place(s)) continue;
        }
        const dtCrowdAgentParams params = paramsOf(a);
        s.env->crowd->updateAgentParameters(s.crowdIndex, &params);
        if (a.hasDestination_ && !a.stopped_ && !s.braking && a.stoppingDistance > 0 &&
            remainingDistance(a) <= a.stoppingDistance) {
            s.braking = true;
            applyRequest(a);
        }
    }
    // Each agent whose request is new starts a path search in this update.
    for (const Slot& s : slots_) {
        if (s.agent && s.env && s.env->crowd->getAgent(s.crowdIndex)->targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            ++pathSearches_;
        }
    }
    ++steps_;
    for (auto& env : environments_) {
        if (env->crowd) env->crowd->update(dt, nullptr);
    }
    for (Slot& s : slots_) {
        if (!s.agent || !s.env) continue;
        NavMeshAgent& a = *s.agent;
        const dtCrowdAgent* ag = s.env->crowd->getAgent(s.crowdIndex);
        Transform& t = a.transform();
        t.setPosition(vec(ag->npos));
        s.written = t.position();  // as read back through the parents, for the warp test
        const Vector3 flat(ag->vel[0], 0, ag->vel[2]);
        if (a.updateRotation && flat.sqrMagnitude() > 1e-4f) {
            t.setRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    nonNegative(a.angularSpeed) * dt));
        }
    }
}

}  // namespace engine
