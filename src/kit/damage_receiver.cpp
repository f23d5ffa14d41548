#include "platform/kit.h"

GameObject* DamageReceiver::ApplyDamage(float amount) {
    if (dead_ || !(amount > 0)) return nullptr;
    hitPoints -= amount;
    return hitPoints <= 0 ? die() : nullptr;
}

GameObject* DamageReceiver::Kill() {
    if (dead_) return nullptr;
    hitPoints = 0;
    return die();
}

GameObject* DamageReceiver::die() {
    dead_ = true;
    GameObject* self = gameObject();
    Transform& from = self->transform();
    Transform* parent = from.parent();

    GameObject* body = deadReplacement.get();
    if (body && body != self) {
        // Out of the enemy first, or it would go down with it; it stays in the same branch
        // of the scene (the environment), so it comes and goes with it.
        body->transform().SetParent(parent, true);
    } else {
        body = GameObject::Create(self->name());
        body->transform().SetParent(parent, false);
        body->transform().setLocalScale(from.localScale());
    }
    body->setName(self->name() + " (dead)");
    // Never "Enemy": a body that still counted would keep the level from being cleared.
    body->setTag("Untagged");
    body->transform().setPosition(from.position());
    body->transform().setRotation(from.rotation());
    body->SetActive(true);
    body_ = body;

    GameObject::Destroy(self);
    return body;
}

void DamageReceiver::reflect(TypeBuilder<DamageReceiver>& t) {
    t.field("hitPoints", &DamageReceiver::hitPoints)
        .field("deadReplacement", &DamageReceiver::deadReplacement);
}
