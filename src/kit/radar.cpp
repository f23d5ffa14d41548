#include "platform/kit.h"

void Radar::Update() {
    blips_.clear();
    Transform* c = centerTransform();
    if (!c) return;
    const Vector3 at = c->position();
    const float r2 = range * range;
    GameObject::FindGameObjectsWithTag("Enemy", found_);
    // Room for every enemy at once, so the frame they all close in does not allocate.
    blips_.reserve(found_.size());
    for (GameObject* enemy : found_) {
        const Vector3 d = enemy->transform().position() - at;
        // Flat distance: the radar is a map seen from above.
        if (d.x * d.x + d.z * d.z <= r2) blips_.emplace_back(enemy);
    }
    found_.clear();
}

Transform* Radar::centerTransform() const {
    if (Transform* c = center.get()) return c;
    GameObject* player = GameObject::FindWithTag("Player");
    return player ? &player->transform() : nullptr;
}

void Radar::OnDisable() { blips_.clear(); }

void Radar::reflect(TypeBuilder<Radar>& t) {
    t.field("center", &Radar::center).field("range", &Radar::range);
}
