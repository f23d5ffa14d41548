/*
 * Turns one object's colliders into boxes and triangle meshes for a navigation mesh. The object's
 * local-to-world matrix is read once and stored with each entry built here, while centers, sizes
 * and vertices stay in local space. The entries are appended to what the caller's geometry already
 * holds.
 */
#include "app/collider_nav_geometry.h"

#include <algorithm>

#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/runtime/runtime.h"
#include "platform/physics.h"

namespace {

void addBox(engine::NavGeometry& out, const engine::NavMatrix& m, Vector3 center, Vector3 size) {
    engine::NavBox box;
    box.center = center;
    box.halfExtents = size * 0.5f;
    box.localToWorld = m;
    out.boxes.push_back(box);
}

}  // namespace

void colliderNavGeometry(const GameObject& object, engine::NavGeometry& out) {
    const engine::NavMatrix m = engine::Navigation::localToWorld(object.transform());
    bool hasCollider = false;
    for (const auto& owned : object.components()) {
        const auto* c = dynamic_cast<const Collider*>(owned.get());
        if (!c || c->destroyed()) continue;
        // Set before the enabled and trigger tests, so an object whose colliders are all disabled
        // or triggers adds nothing instead of falling back to the unit box.
        hasCollider = true;
        if (!c->enabled() || c->isTrigger) continue;  // triggers are not walked on or around
        const ColliderShape s = c->shape();
        switch (s.kind) {
            case ColliderShape::Box: addBox(out, m, s.center, s.size); break;
            case ColliderShape::Sphere: addBox(out, m, s.center, Vector3::one() * (2 * s.radius)); break;
            case ColliderShape::Capsule: {
                // A capsule is never shorter than its diameter: radius 0.5 with height 0.4 still
                // gives length 1. Direction 0 lies along x, 2 along z, anything else along y, so
                // radius 0.5, height 2, direction 1 gives a 1 x 2 x 1 box.
                const float length = std::max(s.height, 2 * s.radius);
                Vector3 size = Vector3::one() * (2 * s.radius);
                (s.direction == 0 ? size.x : s.direction == 2 ? size.z : size.y) = length;
                addBox(out, m, s.center, size);
                break;
            }
            case ColliderShape::Mesh: {
                const MeshAsset* mesh = engine::Runtime::current().assets.mesh(s.mesh);
                if (!mesh) break;
                engine::NavTriangleMesh tri;
                tri.vertices.reserve(mesh->vertices.size());
                for (const Vector3& v : mesh->vertices) tri.vertices.push_back(v + s.center);
                tri.indices.assign(mesh->triangles.begin(), mesh->triangles.end());
                tri.localToWorld = m;
                out.meshes.push_back(std::move(tri));
                break;
            }
        }
    }
    if (!hasCollider) engine::Navigation::unitBoxGeometry(object, out);
}
