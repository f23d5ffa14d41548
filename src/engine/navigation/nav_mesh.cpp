/*
 * Turns boxes and triangle meshes into a single-tile Detour mesh and answers nearest-polygon,
 * island and path queries on it. buildNavMesh checks its input, flattens it to world-space
 * triangles, then runs the Recast stages in a fixed order, each reading what an earlier one made:
 * height field, compact field, regions, contours, polygons, detail mesh. The result is packed for
 * Detour and handed to NavMesh::Impl, which owns the mesh and its query object. buildNavMeshCached
 * sits in front and returns a recent mesh when the triangles and settings match.
 */
#include "engine/navigation/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <utility>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace engine {

namespace {

// Set on polygons by the build and required by the query filter. The two uses must agree, or
// queries find no polygon.
constexpr unsigned short kWalkableFlag = 1;
// Detour's own limit per polygon; a higher value makes dtCreateNavMeshData fail.
constexpr int kMaxVertsPerPoly = 6;
// Bounds both the polygon corridor and the corner list in findPath, whose buffers are on the
// stack.
constexpr int kMaxPathPolys = 512;
constexpr int kQueryNodes = 4096;
// A grid bigger than this takes seconds and hundreds of megabytes: refuse it instead.
constexpr long long kMaxGridCells = 4096LL * 4096LL;

// Recast's own log and timers are off: our failures come back as statuses.
class QuietContext : public rcContext {
public:
    QuietContext() : rcContext(false) {}
};

// Owns one Recast object, so each early return in buildNavMesh frees what was allocated so far. Do
// not copy it: both copies would free p.
template <class T, void (*Free)(T*)>
struct RcPtr {
    T* p = nullptr;
    ~RcPtr() {
        if (p) Free(p);
    }
};

bool positive(float v) { return std::isfinite(v) && v > 0; }

// Returns the first broken rule, or an empty string when all settings hold. Each test includes
// isfinite because NaN would slip through a plain "less than" comparison.
std::string checkSettings(const NavBuildSettings& s) {
    auto bad = [](const char* name, const char* rule) { return std::string("build setting ") + name + " " + rule; };
    if (!positive(s.cellSize)) return bad("cellSize", "must be above 0");
    if (!positive(s.cellHeight)) return bad("cellHeight", "must be above 0");
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0) return bad("agentRadius", "must be 0 or more");
    if (!positive(s.agentHeight)) return bad("agentHeight", "must be above 0");
    if (!std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0) return bad("agentMaxClimb", "must be 0 or more");
    if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90) {
        return bad("agentMaxSlope", "must be from 0 to below 90 degrees");
    }
    if (!std::isfinite(s.regionMinSize) || s.regionMinSize < 0) return bad("regionMinSize", "must be 0 or more");
    if (!std::isfinite(s.regionMergeSize) || s.regionMergeSize < 0) return bad("regionMergeSize", "must be 0 or more");
    if (!std::isfinite(s.edgeMaxLength) || s.edgeMaxLength < 0) return bad("edgeMaxLength", "must be 0 or more");
    if (!std::isfinite(s.edgeMaxError) || s.edgeMaxError < 0) return bad("edgeMaxError", "must be 0 or more");
    // Below one cell Recast skips sampling, and this Recast then overruns on large polygons.
    if (!std::isfinite(s.detailSampleDistance) || s.detailSampleDistance < 1) {
        return bad("detailSampleDistance", "must be at least 1 cell");
    }
    if (!std::isfinite(s.detailSampleMaxError) || s.detailSampleMaxError < 0) {
        return bad("detailSampleMaxError", "must be 0 or more");
    }
    return {};
}

// Xor, then multiply, for each byte, as in FNV-1a. The running hash comes in through h, so
// successive calls chain several buffers into one key.
void hashBytes(uint64_t& h, const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

// Each column is a scaled local axis after rotation. With scale (2, 1, 1), no rotation and
// position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
NavMatrix NavMatrix::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    NavMatrix m;
    m.x = rotation * Vector3(scale.x, 0, 0);
    m.y = rotation * Vector3(0, scale.y, 0);
    m.z = rotation * Vector3(0, 0, scale.z);
    m.origin = position;
    return m;
}

void NavGeometry::triangles(std::vector<float>& verts, std::vector<int>& tris) const {
    verts.clear();
    tris.clear();
    // Returns the index of the vertex just added: after the first three floats, 3 / 3 - 1 = 0.
    auto push = [&](Vector3 v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        return static_cast<int>(verts.size() / 3 - 1);
    };
    for (const NavBox& b : boxes) {
        Vector3 corner[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
            // (binary 101) is +x, -y, +z. The kQuads table depends on this numbering.
            const Vector3 local(b.center.x + ((i & 1) ? b.halfExtents.x : -b.halfExtents.x),
                                b.center.y + ((i & 2) ? b.halfExtents.y : -b.halfExtents.y),
                                b.center.z + ((i & 4) ? b.halfExtents.z : -b.halfExtents.z));
            corner[i] = b.localToWorld.transformPoint(local);
        }
        const Vector3 mid = b.localToWorld.transformPoint(b.center);
        int base = push(corner[0]);
        for (int i = 1; i < 8; ++i) push(corner[i]);
        // Faces as corner quads; each triangle is wound so its normal points out of the
        // box, whatever the matrix does (mirroring included).
        static const int kQuads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& q : kQuads) {
            const int t[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
            for (const auto& tri : t) {
                const Vector3 a = corner[tri[0]], bb = corner[tri[1]], c = corner[tri[2]];
                const Vector3 n = Vector3::Cross(bb - a, c - a);
                // Points from the box's centre to the triangle's centroid. A normal that disagrees
                // with it faces inwards, and swapping the last two indices turns it round.
                const Vector3 out = (a + bb + c) / 3.0f - mid;
                const bool flip = Vector3::Dot(n, out) < 0;
                tris.push_back(base + tri[0]);
                tris.push_back(base + (flip ? tri[2] : tri[1]));
                tris.push_back(base + (flip ? tri[1] : tri[2]));
            }
        }
    }
    for (const NavTriangleMesh& m : meshes) {
        // All shapes share one vertex array, so a mesh's own indices are shifted by what came
        // before. After one box, its index 0 becomes 8.
        const int base = static_cast<int>(verts.size() / 3);
        for (Vector3 v : m.vertices) push(m.localToWorld.transformPoint(v));
        // The bound leaves out one or two trailing indices that do not make a full triangle.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            if (m.indices[i] >= m.vertices.size() || m.indices[i + 1] >= m.vertices.size() ||
                m.indices[i + 2] >= m.vertices.size()) {
                continue;  // checked by buildNavMesh; skipped here so the soup stays valid
            }
            for (int k = 0; k < 3; ++k) tris.push_back(base + static_cast<int>(m.indices[i + k]));
        }
    }
}

const char* navStatusName(NavStatus status) {
    switch (status) {
        case NavStatus::Ok: return "ok";
        case NavStatus::EmptyGeometry: return "empty geometry";
        case NavStatus::BadSettings: return "bad settings";
        case NavStatus::TooLarge: return "too large";
        case NavStatus::BuildFailed: return "build failed";
        case NavStatus::NotFound: return "not found";
    }
    return "?";
}

// Zero for a path with no corners or just one.
float NavPath::length() const {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
}

// Owns both Detour objects. The query keeps a pointer to the mesh, so it is freed first; either
// may still be null when a build stops halfway.
struct NavMesh::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Labels start at 1; 0 means not labelled.
    std::vector<uint32_t> islands;  // by polygon index of the single tile
    float bmin[3] = {}, bmax[3] = {};

    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }

    // Gives -1 for 0 or a reference the mesh does not recognise. The decoded tile number is
    // dropped because there is only one tile.
    int polyIndex(NavPolyRef ref) const {
        unsigned int salt = 0, it = 0, ip = 0;
        if (!ref || !nav->isValidPolyRef(static_cast<dtPolyRef>(ref))) return -1;
        nav->decodePolyId(static_cast<dtPolyRef>(ref), salt, it, ip);
        return static_cast<int>(ip);
    }

    // Flood fill over the polygon links of the one tile.
    void labelIslands() {
        // The const pointer selects Detour's public getTile; the non-const overload is private.
        const dtNavMesh* cnav = nav;
        const dtMeshTile* tile = cnav->getTile(0);
        if (!tile || !tile->header) return;
        const int n = tile->header->polyCount;
        islands.assign(static_cast<std::size_t>(n), 0);
        std::vector<int> stack;
        uint32_t next = 0;
        for (int i = 0; i < n; ++i) {
            // The label doubles as the visited mark. Two floors with no link between them end up
            // as islands 1 and 2.
            if (islands[static_cast<std::size_t>(i)]) continue;
            islands[static_cast<std::size_t>(i)] = ++next;
            stack.push_back(i);
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                for (unsigned int l = tile->polys[p].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
                    const int q = polyIndex(tile->links[l].ref);
                    // Labelled when pushed, not when popped, so a polygon reached from several
                    // neighbours enters the stack only once.
                    if (q >= 0 && q < n && !islands[static_cast<std::size_t>(q)]) {
                        islands[static_cast<std::size_t>(q)] = next;
                        stack.push_back(q);
                    }
                }
            }
        }
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

// islands holds one entry per polygon, so its size is the count.
int NavMesh::polyCount() const { return static_cast<int>(impl_->islands.size()); }
Vector3 NavMesh::boundsMin() const { return {impl_->bmin[0], impl_->bmin[1], impl_->bmin[2]}; }
Vector3 NavMesh::boundsMax() const { return {impl_->bmax[0], impl_->bmax[1], impl_->bmax[2]}; }
// Both pointers are borrowed: they die with this NavMesh, so a caller has to keep the mesh alive
// while using them.
void* NavMesh::detourMesh() const { return impl_->nav; }
void* NavMesh::detourQuery() const { return impl_->query; }

NavPolyRef NavMesh::nearestPoly(Vector3 p, Vector3 halfExtents, Vector3* nearest) const {
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float pt[3] = {p.x, p.y, p.z};
    // Detour can succeed and still find nothing in the box, which leaves ref at 0. Both cases
    // return 0 and leave *nearest untouched.
    if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &impl_->filter, &ref, pt)) || !ref) return 0;
    if (nearest) *nearest = Vector3(pt[0], pt[1], pt[2]);
    return ref;
}

// Gives 0 for an invalid polygon. Two invalid ones therefore compare equal, so test for 0 before
// taking equal labels as connected.
uint32_t NavMesh::island(NavPolyRef poly) const {
    const int i = impl_->polyIndex(poly);
    return i >= 0 && i < static_cast<int>(impl_->islands.size()) ? impl_->islands[static_cast<std::size_t>(i)] : 0;
}

// Snaps both ends to the mesh, finds a corridor of polygons, then pulls a straight path through
// it. The status starts as NotFound and becomes Ok only at the end, so the early returns need not
// set it.
NavPath NavMesh::findPath(Vector3 from, Vector3 to, Vector3 halfExtents) const {
    NavPath out;
    Vector3 start, goal;
    const NavPolyRef s = nearestPoly(from, halfExtents, &start);
    const NavPolyRef g = nearestPoly(to, halfExtents, &goal);
    if (!s || !g) return out;
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    const float sp[3] = {start.x, start.y, start.z};
    float gp[3] = {goal.x, goal.y, goal.z};
    dtNavMeshQuery* q = impl_->query;
    if (dtStatusFailed(q->findPath(static_cast<dtPolyRef>(s), static_cast<dtPolyRef>(g), sp, gp, &impl_->filter,
                                   polys, &n, kMaxPathPolys)) ||
        n == 0) {
        return out;
    }
    // When the goal polygon is not reached, Detour returns the corridor to the closest one it
    // found. The goal is moved onto that last polygon, so the path ends at a point on the mesh.
    if (polys[n - 1] != g) {
        out.partial = true;
        float clamped[3];
        if (dtStatusSucceed(q->closestPointOnPoly(polys[n - 1], gp, clamped, nullptr))) std::memcpy(gp, clamped, sizeof gp);
    }
    float straight[kMaxPathPolys * 3];
    int ns = 0;
    if (dtStatusFailed(q->findStraightPath(sp, gp, polys, n, straight, nullptr, nullptr, &ns, kMaxPathPolys))) return out;
    out.corners.reserve(static_cast<std::size_t>(ns));
    // Detour packs corners as x, y, z triples: corner 2 starts at straight[6].
    for (int i = 0; i < ns; ++i) out.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    out.status = NavStatus::Ok;
    return out;
}

NavBuildResult buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& s) {
    NavBuildResult result;
    // The mesh is stored in result only just before the final return, so every failure carries a
    // null mesh.
    auto fail = [&](NavStatus status, std::string message) {
        result.status = status;
        result.message = std::move(message);
        return result;
    };
    // Must come first: the cell sizes are used as divisors below, and a zero would turn the voxel
    // counts into nonsense.
    if (std::string bad = checkSettings(s); !bad.empty()) return fail(NavStatus::BadSettings, bad);
    for (std::size_t m = 0; m < geometry.meshes.size(); ++m) {
        const NavTriangleMesh& tm = geometry.meshes[m];
        if (tm.indices.size() % 3 != 0) {
            return fail(NavStatus::BadSettings, "triangle mesh " + std::to_string(m) + ": index count is not a multiple of 3");
        }
        // Checked before triangles() runs, because that skips triangles with bad indices without
        // reporting them.
        for (uint32_t i : tm.indices) {
            if (i >= tm.vertices.size()) {
                return fail(NavStatus::BadSettings, "triangle mesh " + std::to_string(m) + ": index " + std::to_string(i) +
                                                        " is past its " + std::to_string(tm.vertices.size()) + " vertices");
            }
        }
    }
    std::vector<float> verts;
    std::vector<int> tris;
    geometry.triangles(verts, tris);
    const int nv = static_cast<int>(verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    if (nt == 0) return fail(NavStatus::EmptyGeometry, "no triangles to build from");
    // Tested on the transformed vertices, so a bad matrix is caught as well as a bad input point.
    for (float v : verts) {
        if (!std::isfinite(v)) return fail(NavStatus::BadSettings, "geometry holds a coordinate that is not finite");
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Converts metres to whole voxels, rounded to the strict side: height and radius up, climb
    // down. By default a radius of 0.5 over cells of 0.3 is 1.67, so 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give a side length in cells and Recast wants an area: 8 becomes 64 cells, 20
    // becomes 400.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Back to world units: by default a sample every 0.3 * 6 = 1.8 m, with an error of up to 0.2
    // m.
    cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Headroom above the highest surface, so a roof's top is still walkable; a cell of
    // margin around, so flat or edge-on geometry never makes an empty grid.
    cfg.bmax[1] += s.agentHeight;
    for (int axis : {0, 2}) {
        cfg.bmin[axis] -= cfg.cs;
        cfg.bmax[axis] += cfg.cs;
    }
    // Sized in double first: Recast's own int sizes overflow on huge bounds (a negative
    // width passes a cell-count test and then asks for an impossible height field).
    const double cellsX = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double cellsZ = std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    // The finite test is needed because NaN compares false against the limit. With 0.3 m cells, a
    // square area reaches the limit at about 1,228 m per side.
    if (!std::isfinite(cellsX * cellsZ) || cellsX * cellsZ > double(kMaxGridCells)) {
        char bounds[160];
        std::snprintf(bounds, sizeof bounds, "from (%g, %g) to (%g, %g) m", cfg.bmin[0], cfg.bmin[2], cfg.bmax[0],
                      cfg.bmax[2]);
        return fail(NavStatus::TooLarge, std::string("the geometry spans ") + bounds + ", more than " +
                                             std::to_string(kMaxGridCells) + " cells of " + std::to_string(cfg.cs) +
                                             " m; use a larger cellSize or smaller geometry");
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    QuietContext ctx;
    RcPtr<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail(NavStatus::BuildFailed, "out of memory for the height field");
    }
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    // Areas start as 0, unwalkable; this marks the triangles whose normal points up within the
    // slope limit. Hence the care over winding in triangles(). The unmarked ones are still
    // rasterised and act as obstacles.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid.p, cfg.walkableClimb)) {
        return fail(NavStatus::BuildFailed, "rasterising the triangles failed");
    }
    // This filter has to run before the ledge filter, since it can make spans walkable again and
    // would undo that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    // Describes the open space above the solid spans. The later stages read this field rather than
    // the solid one.
    RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p)) {
        return fail(NavStatus::BuildFailed, "building the compact height field failed");
    }
    // Has to precede the regions, which are built from what is left walkable. It pulls the area
    // back from walls, so a path can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p)) return fail(NavStatus::BuildFailed, "erosion failed");
    // Monotone regions: no distance field, a third of the watershed's time on a level's
    // 260 x 330 m ground, which keeps the build inside the level-load budget. Their long
    // thin polygons cost nothing on open ground.
    if (!rcBuildRegionsMonotone(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail(NavStatus::BuildFailed, "building regions failed");
    }
    RcPtr<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        return fail(NavStatus::BuildFailed, "building contours failed");
    }
    RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        return fail(NavStatus::BuildFailed, "building polygons failed");
    }
    RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    // Takes surface heights from the compact field, so that field has to stay alive until here.
    if (!dmesh.p ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
        return fail(NavStatus::BuildFailed, "building the detail mesh failed");
    }
    // Unlike the earlier check, there were triangles, but none left walkable ground: too steep,
    // too little headroom or too small a region, for example.
    if (pmesh.p->npolys == 0) return fail(NavStatus::EmptyGeometry, "no walkable surface in the geometry");
    // Detour indexes vertices with 16 bits and would refuse this too, but only with a general
    // failure; testing here gives a precise message.
    if (pmesh.p->nverts >= 0xffff) return fail(NavStatus::TooLarge, "more than 65535 mesh vertices");
    for (int i = 0; i < pmesh.p->npolys; ++i) {
        // Recast leaves the flags for the caller to fill in, and the query filter looks at them.
        pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    dtNavMeshCreateParams params;
    // Zeroing also sets what is not assigned below: no off-mesh connections, and tile position 0,
    // 0.
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // These three are in world units, unlike the voxel counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail(NavStatus::BuildFailed, "packing the mesh failed");

    auto impl = std::make_unique<NavMesh::Impl>();
    impl->nav = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the packed data to the mesh, which frees it with the tile. If no
    // mesh could be allocated, nothing has taken the data, so it is freed by hand.
    if (!impl->nav || dtStatusFailed(impl->nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!impl->nav) dtFree(data);
        return fail(NavStatus::BuildFailed, "loading the mesh into Detour failed");
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->nav, kQueryNodes))) {
        return fail(NavStatus::BuildFailed, "setting up the mesh query failed");
    }
    impl->filter.setIncludeFlags(kWalkableFlag);
    impl->filter.setExcludeFlags(0);
    rcVcopy(impl->bmin, pmesh.p->bmin);
    rcVcopy(impl->bmax, pmesh.p->bmax);
    // Needs the tile loaded, because Detour creates the polygon links while adding it.
    impl->labelIslands();
    // The constructor is private, so std::make_shared cannot call it; this function can, as a
    // friend.
    result.mesh = std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
    return result;
}

NavBuildResult buildNavMeshCached(const NavGeometry& geometry, const NavBuildSettings& settings) {
    constexpr std::size_t kCacheSize = 6;  // two levels' three environments
    static std::list<std::pair<uint64_t, std::shared_ptr<NavMesh>>> cache;  // most recent first

    std::vector<float> verts;
    std::vector<int> tris;
    // Keyed on world-space triangles, so moving a box changes the key. The geometry is flattened
    // even on a hit, but the far slower Recast stages are skipped.
    geometry.triangles(verts, tris);
    uint64_t key = 14695981039346656037ull;
    hashBytes(key, verts.data(), verts.size() * sizeof(float));
    hashBytes(key, tris.data(), tris.size() * sizeof(int));
    // Hashes raw bytes, which works because the struct is all floats with no padding. A string or
    // pointer member would make equal settings hash differently.
    hashBytes(key, &settings, sizeof settings);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == key) {
            // Moves the entry to the front without copying it, which keeps the list in order of
            // last use.
            cache.splice(cache.begin(), cache, it);
            NavBuildResult hit;
            hit.mesh = cache.front().second;
            return hit;
        }
    }
    NavBuildResult built = buildNavMesh(geometry, settings);
    // Failures are not stored, so a later call with the same input builds again and gets its
    // message.
    if (built.status == NavStatus::Ok) {
        cache.emplace_front(key, built.mesh);
        // The seventh mesh pushes out the one unused for longest. Only the cache's reference goes;
        // a runtime that still holds the mesh keeps it alive.
        if (cache.size() > kCacheSize) cache.pop_back();
    }
    return built;
}

}  // namespace engine
