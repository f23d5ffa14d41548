/*
 * Turns a shape kind or a mesh asset into vertices and indexes in memory, with no graphics calls.
 * Flat faces go through quad; round shapes list rings from bottom to top, which revolve spins
 * about Y and joins into bands. These helpers append to the mesh they are given and offset their
 * indexes by the vertices already there, so a side and its caps share one mesh. Assets take a path
 * of their own, unrolled triangle by triangle.
 */
#include "front/primitives.h"
#include "front/mesh_paint.h"

#include <cmath>

namespace front {
namespace {

constexpr float kPi = 3.14159265358979f;

void quad(MeshData& m, const float c[4][3], const float n[3]) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < 4; ++i) m.vertices.push_back({c[i][0], c[i][1], c[i][2], n[0], n[1], n[2]});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    // Each face: its normal axis, and the two axes that span it.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            // The cyclic step keeps the three axes distinct: axis 1 gives u = 2 and v = 0. Faces
            // share no corners (24 vertices in all), so each keeps its flat normal.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            float n[3] = {0, 0, 0};
            n[axis] = side * 2;
            float c[4][3];
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int i = 0; i < 4; ++i) {
                c[i][axis] = side;
                c[i][u] = us[i];
                c[i][v] = vs[i];
            }
            quad(m, c, n);
        }
    }
    return m;
}

// A surface of revolution about Y: rings from the bottom (y0) to the top, each ring a
// radius and a height with the normal's Y part; a cap closes the ends where radius is not 0.
struct Ring {
    float y, radius, ny, nr;  // nr: the normal's outward part
};

void revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        // The last vertex repeats the first one's position, so 20 segments make 21 vertices a ring
        // and no band has to wrap its indexes.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            m.vertices.push_back({r.radius * cx, r.y, r.radius * cz, r.nr * cx, r.ny, r.nr * cz});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = base + i * stride + s, b = a + stride;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(k);
        }
    }
}

// A fan round a centre vertex. The rim has vertices of its own, as its normals point along Y and
// the side's point outwards.
void cap(MeshData& m, float y, float radius, float ny, int segments) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({0, y, 0, 0, ny, 0});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({radius * std::sin(a), y, radius * std::cos(a), 0, ny, 0});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        for (uint32_t k : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(k);
    }
}

// Rings of a hemisphere of radius r centred at height cy, top (up) or bottom.
void hemisphere(std::vector<Ring>& rings, float cy, float r, bool top, int stacks) {
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);  // 0 at the pole
        // Both halves run from pole to equator, so the top one goes downwards and callers reverse
        // it. Six stacks step by 15 degrees: bottom ring 2 lies at -60, and r = 0.5 puts it 0.433
        // below cy with radius 0.25.
        const float phi = top ? (1 - t) * kPi / 2 : -kPi / 2 + t * kPi / 2;
        rings.push_back({cy + r * std::sin(phi), r * std::cos(phi), std::sin(phi), std::cos(phi)});
    }
}

constexpr int kSegments = 20;
constexpr int kStacks = 6;

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings;
    hemisphere(rings, 0, 0.5f, false, kStacks);
    std::vector<Ring> upper;
    hemisphere(upper, 0, 0.5f, true, kStacks);
    // Skips the upper half's equator, which is already the lower half's last ring; repeating it
    // would add a band of no height.
    for (auto it = upper.rbegin() + 1; it != upper.rend(); ++it) rings.push_back(*it);
    revolve(m, rings, kSegments);
    return m;
}

MeshData capsule() {
    MeshData m;
    std::vector<Ring> rings;
    hemisphere(rings, -0.5f, 0.5f, false, kStacks);
    std::vector<Ring> upper;
    hemisphere(upper, 0.5f, 0.5f, true, kStacks);
    // Both equators stay here, at -0.5 and 0.5: the band between them is the straight side.
    for (auto it = upper.rbegin(); it != upper.rend(); ++it) rings.push_back(*it);
    revolve(m, rings, kSegments);
    return m;
}

MeshData cylinder() {
    MeshData m;
    revolve(m, {{-1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}}, kSegments);
    cap(m, -1, 0.5f, -1, kSegments);
    cap(m, 1, 0.5f, 1, kSegments);
    return m;
}

MeshData plane() {
    MeshData m;
    const float c[4][3] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    const float n[3] = {0, 1, 0};
    quad(m, c, n);
    return m;
}

}  // namespace

MeshData buildPrimitive(PrimitiveMesh kind) {
    switch (kind) {
        case PrimitiveMesh::Box: return box();
        case PrimitiveMesh::Sphere: return sphere();
        case PrimitiveMesh::Capsule: return capsule();
        case PrimitiveMesh::Cylinder: return cylinder();
        case PrimitiveMesh::Plane: return plane();
        case PrimitiveMesh::Asset: break;
    }
    return {};
}

MeshData buildAssetMesh(const MeshAsset& asset) {
    MeshData m;
    const std::size_t count = asset.vertices.size();
    for (std::size_t t = 0; t + 2 < asset.triangles.size(); t += 3) {
        const int32_t i0 = asset.triangles[t], i1 = asset.triangles[t + 1], i2 = asset.triangles[t + 2];
        // Each index is tested for a negative, since the maximum alone would let -1 pass beside a
        // valid one. A bad triangle is dropped whole.
        if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<std::size_t>(std::max({i0, i1, i2})) >= count) continue;
        const Vector3 a = asset.vertices[i0], b = asset.vertices[i1], c = asset.vertices[i2];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        // The cross product of the two edges, so the corner order picks the side: (0,0,0),
        // (0,0,1), (1,0,0) gives +Y.
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A triangle without area keeps a zero normal instead of dividing by zero.
        if (len > 0) nx /= len, ny /= len, nz /= len;
        for (const Vector3& p : {a, b, c}) {
            m.indices.push_back(static_cast<uint32_t>(m.vertices.size()));
            m.vertices.push_back({p.x, p.y, p.z, nx, ny, nz});
        }
        // Colours count only when there is one per source vertex. They are pushed corner by
        // corner, so paint stays in step with the unrolled vertices or stays empty.
        if (asset.colors.size() == count) {
            for (int32_t i : {i0, i1, i2}) m.paint.push_back(packPaint(asset.colors[static_cast<std::size_t>(i)]));
        }
    }
    return m;
}

}  // namespace front
