#include <algorithm>
#include <vector>

#include "kit/weapon_damage.h"
#include "platform/audio.h"
#include "platform/kit.h"
#include "platform/kit_weapons.h"

void ThrownGrenade::Start() { startSequence(fuse()); }

Sequence ThrownGrenade::fuse() {
    co_await waitSeconds(fuseTime);
    Explode();
}

void ThrownGrenade::Explode() {
    if (exploded_) return;
    exploded_ = true;
    // Raised a little: a grenade resting on the ground must not be hidden by the ground itself.
    const Vector3 centre = transform().position() + Vector3(0, 0.25f, 0);
    if (PlayerWeapons* w = thrower.get()) w->noteBlast(centre);
    std::vector<DamageReceiver*> done;
    for (Collider* c : Physics::OverlapSphere(centre, blastRadius, damageMask, QueryTriggers::Ignore)) {
        DamageReceiver* r = kit::receiverOf(c->gameObject());
        if (!r || std::find(done.begin(), done.end(), r) != done.end()) continue;
        const Vector3 target = c->transform().TransformPoint(c->center);
        RaycastHit cover;
        if (Physics::Linecast(centre, target, &cover, PlayerWeapons::kBlastCoverMask, QueryTriggers::Ignore) &&
            cover.collider.get() != c && kit::receiverOf(cover.gameObject.get()) != r) {
            continue;  // a wall or cover between the blast and it
        }
        done.push_back(r);
        const float share = 1.0f - Vector3::Distance(centre, target) / blastRadius;
        if (share > 0) kit::dealDamage(r, damage * share, attacker.get());
    }
    // Heard at the blast: the grenade's own object goes now, the thrower's source stays.
    playOneShotAt(attacker.get(), blastSound, centre);
    GameObject::Destroy(gameObject());
}
