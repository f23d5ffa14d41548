#pragma once
// The navigation of one runtime: a mesh and a DetourCrowd per environment (a root object
// holding NavigationStatic objects), and the agents on them.
//
// Meshes are built lazily: when an agent of an environment first needs one, or in
// bakeScene(), which the app's wiring runs at the end of every frame while agents exist. The geometry of each NavigationStatic object comes
// from the geometry source (by default its unit box sized by its transform; the physics
// colliders at integration). The crowd advances in the physics step.
//
// One per runtime, as a service (src/app/subsystems.cpp adds it and its physics step).
// Without it agents simply stay off any mesh.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh.h"
#include "platform/handle.h"
#include "platform/navigation.h"

class dtCrowd;

namespace engine {

class Navigation {
public:
    explicit Navigation(uint64_t runtimeSerial);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The navigation of the current runtime, or null when it has none.
    static Navigation* current();
    // The same, only while the current runtime is the one with that serial.
    static Navigation* ofRuntime(uint64_t serial);
    uint64_t runtimeSerial() const { return serial_; }

    // What a NavigationStatic object contributes to its environment's mesh.
    using GeometrySource = std::function<void(const GameObject& object, NavGeometry& out)>;
    // Replaces the source and marks every environment for rebuilding.
    void setGeometrySource(GeometrySource source);
    // The default source: the object's unit box (centre 0, size 1) through its transform.
    static void unitBoxGeometry(const GameObject& object, NavGeometry& out);
    // A transform's local-to-world matrix as the mesh build takes it (lossy scale included).
    static NavMatrix localToWorld(const Transform& t);
    void setBuildSettings(const NavBuildSettings& settings);
    const NavBuildSettings& buildSettings() const { return settings_; }

    // Builds now every environment mesh whose geometry changed (inactive environments
    // wait until they turn on). Call after a load to keep the build out of the first
    // frame that needs it. Ok, or the first failure; each failure is logged once.
    NavStatus bakeScene(std::string* error = nullptr);
    // Puts a ready mesh on an environment, in place of building one (null removes it).
    void setMesh(GameObject* root, std::shared_ptr<NavMesh> mesh);
    // The mesh of an environment, built if needed; null when it has none.
    const NavMesh* meshOf(const GameObject* root);
    // What the mesh of that environment is built from, as the geometry source gives it.
    NavGeometry geometryOf(const GameObject* root);

    // The static path query of the platform's NavMesh::CalculatePath.
    NavPathStatus calculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

    // One crowd step of dt seconds: steering, then transforms and rotations.
    void step(float dt);

    std::size_t agentCount() const { return agentCount_; }
    // Since the navigation was made: crowd steps, and the path searches they started
    // (agents with a new move request).
    uint64_t steps() const { return steps_; }
    uint64_t pathSearches() const { return pathSearches_; }

    // Entry points of the components.
    void addStatic(NavigationStatic& s);
    void removeStatic(NavigationStatic& s);
    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    bool setDestination(NavMeshAgent& a, Vector3 target);
    void applyRequest(NavMeshAgent& a);
    bool warp(NavMeshAgent& a, Vector3 position);
    bool onMesh(NavMeshAgent& a);
    bool pathPending(const NavMeshAgent& a) const;
    float remainingDistance(NavMeshAgent& a);
    Vector3 velocity(const NavMeshAgent& a) const;

private:
    struct Environment;
    struct Slot;

    Environment* environmentOf(HandleId root);
    Environment& environmentFor(GameObject* root);
    bool ensureMesh(Environment& env);
    void replaceMesh(Environment& env, std::shared_ptr<NavMesh> mesh);
    dtCrowd* crowdOf(Environment& env);
    int capacityFor() const;
    bool growCrowd(Environment& env);
    bool keepCorridor(Slot& slot, Vector3 target);
    bool place(Slot& slot);
    void unplace(Slot& slot);
    Slot* slotOf(const NavMeshAgent& a);
    const Slot* slotOf(const NavMeshAgent& a) const;
    void warnOnce(Slot& slot, uint32_t bit, const std::string& text);
    // Drops the environments whose root object is gone.
    void pruneEnvironments();

    uint64_t serial_ = 0;
    NavBuildSettings settings_;
    GeometrySource source_;
    std::vector<std::unique_ptr<Environment>> environments_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::size_t agentCount_ = 0;
    uint64_t meshGeneration_ = 0;  // bumped whenever any environment's mesh changes
    uint64_t steps_ = 0;
    uint64_t pathSearches_ = 0;
};

}  // namespace engine
