#pragma once
// Navigation meshes: built with Recast from world-space static geometry, queried with
// Detour. No Recast or Detour type shows here; NavMesh holds them behind a pointer.
//
// Input is plain data (NavGeometry): boxes and triangle meshes, each with its own
// local-to-world matrix. Triangles are front faces wound clockwise seen from the front,
// as the renderer draws them; Recast only walks the ones facing up.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

// Affine local-to-world transform: world = x * p.x + y * p.y + z * p.z + origin.
struct NavMatrix {
    Vector3 x = Vector3::right(), y = Vector3::up(), z = Vector3::forward(), origin;

    static NavMatrix TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    Vector3 transformPoint(Vector3 p) const { return x * p.x + y * p.y + z * p.z + origin; }
};

struct NavBox {
    Vector3 center;                       // local space
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // local space
    NavMatrix localToWorld;
};

struct NavTriangleMesh {
    std::vector<Vector3> vertices;   // local space
    std::vector<uint32_t> indices;   // three per triangle
    NavMatrix localToWorld;
};

struct NavGeometry {
    std::vector<NavBox> boxes;
    std::vector<NavTriangleMesh> meshes;

    bool empty() const { return boxes.empty() && meshes.empty(); }
    // World-space triangle soup: xyz per vertex, three indices per triangle.
    void triangles(std::vector<float>& verts, std::vector<int>& tris) const;
};

// Recast settings in world units. The defaults suit a human-sized agent on level ground.
struct NavBuildSettings {
    float cellSize = 0.3f;       // horizontal voxel size
    float cellHeight = 0.2f;     // vertical voxel size
    float agentRadius = 0.5f;    // walls are kept this far from the walkable area
    float agentHeight = 2.0f;    // minimum headroom
    float agentMaxClimb = 0.4f;  // highest step walked up
    float agentMaxSlope = 45.0f; // degrees
    float regionMinSize = 8.0f;  // cells (per side) below which an island is dropped
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells, at least 1
    float detailSampleMaxError = 1.0f;  // in cell heights
};

enum class NavStatus { Ok, EmptyGeometry, BadSettings, TooLarge, BuildFailed, NotFound };

const char* navStatusName(NavStatus status);

class NavMesh;

struct NavBuildResult {
    NavStatus status = NavStatus::Ok;
    std::string message;  // empty when Ok
    std::shared_ptr<NavMesh> mesh;
};

// Builds a solo (single tile) mesh. Inputs: world-space geometry and settings.
// Output: the mesh, or a status with a message naming the bad setting. Limit: up to
// 65535 mesh vertices, far above what a level's landmarks need.
NavBuildResult buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings = {});

// The same, through a process-wide cache keyed by the triangles and the settings, so a
// reloaded level reuses its mesh. The cache holds the last few meshes only.
NavBuildResult buildNavMeshCached(const NavGeometry& geometry, const NavBuildSettings& settings = {});

// A polygon of a mesh; 0 is none.
using NavPolyRef = uint64_t;

struct NavPath {
    NavStatus status = NavStatus::NotFound;
    bool partial = false;           // the goal lies off the start's island
    std::vector<Vector3> corners;   // start, turns, end
    float length() const;
};

// Immutable once built; meshes are shared between the runtimes that load the same level.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polyCount() const;
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;

    // The polygon nearest to p within halfExtents, with the closest point on it; 0 when none.
    NavPolyRef nearestPoly(Vector3 p, Vector3 halfExtents, Vector3* nearest = nullptr) const;
    // Connected polygon sets: two polygons share an island when a path joins them.
    uint32_t island(NavPolyRef poly) const;
    // Shortest path from `from` to `to` (both snapped within halfExtents). Off-island
    // goals give the path to the nearest reachable point, marked partial.
    NavPath findPath(Vector3 from, Vector3 to, Vector3 halfExtents = {1, 2, 1}) const;

    // Detour objects for the engine's crowd; void so no Detour type leaks here.
    void* detourMesh() const;
    void* detourQuery() const;

private:
    friend NavBuildResult buildNavMesh(const NavGeometry&, const NavBuildSettings&);
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
