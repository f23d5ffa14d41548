/*
 * Gives an NPC a hitscan gun with bursts, a magazine and timed reloads. Fire() starts the burst()
 * sequence, which calls shoot() once per round and calls Reload() when the magazine runs dry.
 * shoot() takes its start from origin() and its target from aimPoint(), applies spread, casts a
 * ray, deals damage and records the shot in recent_. The sequences share bulletsLeft_ and
 * lastShotTime_ with Fire(), which uses them to turn down calls that come too early.
 */
#include "platform/kit_npc_weapon.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/kit.h"
#include "platform/kit_npc.h"
#include "platform/random.h"
#include "platform/time.h"

void NPCAttack::Awake() {
    bulletsLeft_ = magazineSize > 0 ? magazineSize : 0;
    // shoot() drops the oldest entry once kShotMemory are held, so the list does not outgrow this
    // reservation.
    recent_.reserve(kShotMemory);
}

void NPCAttack::OnDisable() {
    // A reload cut short by switching off would leave the magazine empty for good.
    if (bulletsLeft_ == 0 && magazineSize > 0) bulletsLeft_ = magazineSize;
}

NPCAttack::FireResult NPCAttack::Fire() {
    if (reloading()) return FireResult::Reloading;
    // lastShotTime_ is set by each shot, so the pause counts from a burst's last round. With
    // fireRate 0.5 and three shots at about 0, 0.5 and 1.0 s, the next burst can start from about
    // 1.5 s.
    if (firing() || Time::time() - lastShotTime_ < fireRate) return FireResult::Busy;
    if (bulletsLeft_ <= 0) {
        Reload();
        return FireResult::Reloading;
    }
    burst_ = startSequence(burst(burstShots > 0 ? burstShots : 1));
    return FireResult::Started;
}

bool NPCAttack::Reload() {
    // A partly used magazine may be reloaded; a full one may not.
    if (reloading() || bulletsLeft_ >= magazineSize) return false;
    reload_ = startSequence(reload());
    return reload_.running();
}

void NPCAttack::SetAimPoint(Vector3 point) {
    aimPoint_ = point;
    hasAimPoint_ = true;
}

void NPCAttack::ClearAimPoint() { hasAimPoint_ = false; }

// Tries the point set by SetAimPoint(), then the last place the targeted NPC was seen, then the
// player. Returns false with *out untouched when there is none of these.
bool NPCAttack::aimPoint(Vector3* out) const {
    if (hasAimPoint_) {
        *out = aimPoint_;
        return true;
    }
    const NPC* npc = GetComponent<NPC>();
    if (npc && npc->TargetAIComponent) {
        *out = npc->lastVisibleTargetPosition;
        return true;
    }
    Transform* player = nullptr;
    float aimHeight = 0;
    if (npc) {
        player = npc->player();
        aimHeight = npc->playerAimHeight();
    } else if (GameObject* tagged = GameObject::FindWithTag("Player")) {
        player = &tagged->transform();
    }
    if (!player) return false;
    *out = player->position() + player->up() * aimHeight;
    return true;
}

Vector3 NPCAttack::origin() const {
    if (const Transform* m = muzzle.get()) return m->position();
    if (const NPC* npc = GetComponent<NPC>()) return npc->eyePoint();
    return transform().position();
}

Sequence NPCAttack::burst(int32_t shots) {
    for (int32_t i = 0; i < shots; ++i) {
        if (i > 0) co_await waitSeconds(fireRate);
        shoot();
        // Ends the burst early when the rounds run out: five shots asked for with two left fire
        // two, and the reload follows.
        if (bulletsLeft_ <= 0) break;
    }
    if (bulletsLeft_ <= 0) Reload();
}

Sequence NPCAttack::reload() {
    if (reloadSound) {
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(reloadSound, fireVolume);
    }
    co_await waitSeconds(reloadTime);
    // The count changes only after the wait, so a reload cut short adds no rounds.
    bulletsLeft_ = magazineSize;
}

namespace {
// Any unit vector square to `d`.
Vector3 across(Vector3 d) {
    const Vector3 side = Vector3::Cross(Vector3::up(), d);
    // For a unit vector, the cross product's length shrinks to zero as `d` nears vertical and
    // could not be normalized; right is square to up, so it serves there.
    return side.sqrMagnitude() > 1e-8f ? side.normalized() : Vector3::right();
}

}  // namespace

void NPCAttack::shoot() {
    const Vector3 from = origin();
    Vector3 toward;
    Vector3 aim = from + transform().forward();
    // A point on top of the muzzle gives no direction, so the shot then goes straight ahead, as it
    // does without an aim point.
    if (aimPoint(&toward) && (toward - from).sqrMagnitude() > 1e-8f) aim = toward;
    Vector3 dir = (aim - from).normalized();

    // Two draws per shot, always, so a run's random sequence does not depend on the aim.
    const float yaw = Random::Range(-inaccuracy, inaccuracy);
    const float pitch = Random::Range(-inaccuracy, inaccuracy);
    const Vector3 side = across(dir);
    const Vector3 up = Vector3::Cross(dir, side).normalized();
    // Pitch turns the direction first, then yaw. Each is limited by inaccuracy on its own, so the
    // two together can stray a little further.
    dir = (Quaternion::AngleAxis(yaw, up) * (Quaternion::AngleAxis(pitch, side) * dir)).normalized();

    --bulletsLeft_;
    ++shotsFired_;
    lastShotTime_ = Time::time();
    Shot shot{from, dir, from + dir * range, nullptr, false, lastShotTime_};

    Physics::RaycastAll(from, dir, range, static_cast<uint32_t>(shotMask), QueryTriggers::Ignore, hits_);
    // Takes the first hit that is not part of this NPC, which relies on hits_ running from nearest
    // to farthest.
    for (const RaycastHit& hit : hits_) {
        GameObject* go = hit.gameObject.get();
        if (!go || go->transform().IsChildOf(transform())) continue;  // its own capsule and gear
        shot.end = hit.point;
        shot.normal = hit.normal;
        shot.hit = go;
        // Tested before DamageReceiver, so a target with both is hurt once, through its
        // PlayerHealth.
        if (PlayerHealth* health = go->GetComponentInParent<PlayerHealth>()) {
            health->ApplyDamage(damage);
            shot.damaged = true;
            shot.hitPlayer = true;
        } else if (DamageReceiver* receiver = go->GetComponentInParent<DamageReceiver>()) {
            receiver->ApplyDamage(damage, gameObject());
            shot.damaged = true;
        }
        break;  // whatever else it met first (a wall, cover) stops it
    }
    hits_.clear();
    if (recent_.size() == kShotMemory) recent_.erase(recent_.begin());
    recent_.push_back(shot);

    if (!fireSounds.empty()) {
        // The random draw is made only when there are several clips to choose from.
        const auto pick = fireSounds.size() == 1 ? 0 : Random::Range(0, static_cast<int>(fireSounds.size()));
        if (const AudioClip* clip = fireSounds[static_cast<std::size_t>(pick)]) {
            auto* source = GetComponent<AudioSource>();
            // Only a source added here gets these settings; one already on the object keeps its
            // own.
            if (!source) {
                source = gameObject()->AddComponent<AudioSource>();
                source->spatialBlend = 1;
                source->maxDistance = range;
                source->dopplerLevel = 0;
            }
            source->PlayOneShot(clip, fireVolume);
        }
    }
}

void NPCAttack::reflect(TypeBuilder<NPCAttack>& t) {
    t.field("fireRate", &NPCAttack::fireRate)
        .atLeast(0)
        .field("burstShots", &NPCAttack::burstShots)
        .atLeast(1)
        .field("magazineSize", &NPCAttack::magazineSize)
        .atLeast(1)
        .field("reloadTime", &NPCAttack::reloadTime)
        .atLeast(0)
        .field("damage", &NPCAttack::damage)
        .atLeast(0)
        .field("range", &NPCAttack::range)
        .above(0)
        .field("inaccuracy", &NPCAttack::inaccuracy)
        .atLeast(0)
        .field("shotMask", &NPCAttack::shotMask)
        .field("muzzle", &NPCAttack::muzzle)
        .field("fireSounds", &NPCAttack::fireSounds)
        .field("reloadSound", &NPCAttack::reloadSound)
        .field("fireVolume", &NPCAttack::fireVolume)
        .atLeast(0);
}
