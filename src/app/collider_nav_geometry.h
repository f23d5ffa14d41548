#pragma once
// What a navigation-static object gives its environment's navigation mesh: its enabled,
// solid colliders, as the physics world sees them. Boxes and meshes are taken as they are;
// spheres and capsules as their bounding boxes, which is what an agent walks around anyway.
// An object marked without any collider counts as its unit box through its transform.

class GameObject;

namespace engine {
struct NavGeometry;
}

void colliderNavGeometry(const GameObject& object, engine::NavGeometry& out);
