#include "platform/camera.h"

#include <vector>

#include "platform/object.h"

Camera* Camera::main() {
    // Kept between calls: the camera step and every enemy ask for it each frame.
    static thread_local std::vector<GameObject*> found;
    GameObject::FindGameObjectsWithTag("MainCamera", found);
    Camera* out = nullptr;
    for (GameObject* go : found) {
        auto* cam = go->GetComponent<Camera>();
        if (cam && cam->enabled()) {
            out = cam;
            break;
        }
    }
    found.clear();
    return out;
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView).above(0);
    t.field("nearClipPlane", &Camera::nearClipPlane).above(0);
    t.field("farClipPlane", &Camera::farClipPlane).above(0);
}
