// Perception and combat: hearing, the lean, line of sight, the attack step and the shot.

#include <cmath>

#include "actors/ai.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/time.h"

namespace {
constexpr float kHearSeconds = 2;     // a shot is heard this long after it went off
constexpr float kChaseSeconds = 6;    // an unseen target is chased this long
constexpr float kLeanThreshold = 0.1f;
constexpr float kLeanNearDistance = 2;  // closer than this the body is targeted, leaning or not
constexpr float kAttackHoldSeconds = 2;  // idle moves held back after a shot
}  // namespace

void AI::findPlayerWeapons(GameObject* weaponObj) {
    // Inactive ones too: the weapons may wake after the enemies.
    PlayerWeaponsComponent = weaponObj ? weaponObj->GetComponentInChildren<PlayerWeapons>(true) : nullptr;
}

// Stores the current weapon before judging the shot, so WeaponBehaviorComponent is refreshed even
// when the answer is false; without a weapon it keeps its earlier value. The time test is strict:
// a shot at 10 is heard at 11.9 but no longer at 12.
bool AI::heardGunfire(float now) {
    const PlayerWeapons* weapons = PlayerWeaponsComponent.get();
    Weapon* weapon = weapons ? weapons->current() : nullptr;
    if (!weapon) return false;
    WeaponBehaviorComponent = weapon;
    return now < weapon->lastShotTime + kHearSeconds && !weapon->silent;
}

bool AI::CanSeeTarget() {
    const float now = Time::time();
    Transform* player = playerTransform.get();
    Transform* lean = leanTransform();
    const PlayerWalker* walker = FPSWalker.get();

    if (player && (factionNum != 1 || playerAttacked)) {
        const float aim = playerAimHeight();
        const float d = Vector3::Distance(eyePoint(), player->position() + player->up() * aim);
        Transform* current = target.get();
        if (!heardPlayer && !huntPlayer && d < listenRange && (current == player || current == nullptr) &&
            heardGunfire(now)) {
            targetPlayer();
            timeout = now + kChaseSeconds;
            heardPlayer = true;
            noticePlayer();
            return true;
        }
        if (huntPlayer) targetPlayer();
        if (d < attackRangeAmt) {
            const float leanAmount = walker ? std::fabs(walker->leanAmt) : 0.0f;
            if (d > kLeanNearDistance && leanAmount > kLeanThreshold && target.get() == player && lean) {
                targetEyeHeight = 0;
                target = lean;
            }
            if ((d < kLeanNearDistance || leanAmount < kLeanThreshold) && lean && target.get() == lean) targetPlayer();
        }
    }

    Transform* t = target.get();
    if (!t) return false;
    const Vector3 eye = eyePoint();
    const Vector3 point = targetPoint(*t);
    targetDistance = Vector3::Distance(eye, point);
    targetDirection = (point - eye).normalized();
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        return false;
    }

    sightBlocked = false;
    targetCol = t->gameObject()->GetComponent<Collider>();
    // A friendly enemy does not shoot through the player at its target.
    const bool friendly = factionNum == 1 && !playerAttacked;
    const Collider* body = walker ? walker->capsule() : nullptr;
    const Collider* leanCol = lean ? lean->gameObject()->GetComponent<Collider>() : nullptr;
    const CapsuleCollider* own = capsule.get();

    // A fat cast at the body, so a gap a bullet could not use does not count; a thin one
    // at the lean object, which is all that shows past a corner. Anything on the line but
    // the target and the enemy itself blocks it, and for a friendly one the player too.
    const float radius = own ? own->radius : 0.0f;
    Physics::CastDef cast;
    cast.origin = eye;
    cast.direction = targetDirection;
    cast.distance = targetDistance;
    cast.layerMask = static_cast<uint32_t>(searchMask);
    cast.triggers = QueryTriggers::Collide;
    const bool fat = t == player || t == lean;
    if (fat) cast.radius = (t == player ? 0.5f : 0.01f) * radius;
    std::size_t ignored = 0;
    for (const Collider* c : {static_cast<const Collider*>(targetCol.get()), static_cast<const Collider*>(own)}) {
        if (c && !(friendly && (c == body || c == leanCol))) cast.ignore[ignored++] = c;
    }
    // Without a capsule of its own the fat casts have no size, and meet nothing.
    if ((!fat || cast.radius > 0) && Physics::CastHitsAny(cast)) {
        sightBlocked = true;
        return false;
    }
    pursueTarget = t == lean;
    if (t == player || t == lean) noticePlayer();
    return true;
}

void AI::noticePlayer() {
    if (noticedPlayer_) return;
    noticedPlayer_ = true;
    playOneShotOn(gameObject(), shoutSound);
}

void AI::SearchTarget() {
    // A running shot cycle holds the enemy in place; the next step may try again.
    if (!attackFinished) return;
    Transform* t = target.get();
    if (!t) {
        // Zero lies in the past, so no chase time is left over from a lost target.
        timeout = 0;
        return;
    }
    if (!huntPlayer) {
        speedAmt = runSpeed;
        MoveTowards(t->position());
    }
}

// Each pass fetches its pointers again, since the target can vanish during a wait. Losing the
// target is what ends the sequence, so giving up means clearing target and letting a later check
// return.
Sequence AI::AttackTarget() {
    for (;;) {
        const float now = Time::time();
        Transform* t = target.get();
        if (huntPlayer) {
            if (!t) co_return;
            speedAmt = runSpeed;
            MoveTowards(t->position());
        } else if (!t) {
            timeout = 0;
            heardPlayer = false;
            co_return;
        }

        // Measured from the enemy's origin to the target's origin, unlike targetDistance, which
        // runs from the eye to the aimed point. The local pointer t stays in use after target is
        // cleared here.
        const float distance = Vector3::Distance(transform().position(), t->position());
        if (distance > attackRangeAmt && !huntPlayer) {
            speedAmt = walkSpeed;
            target = nullptr;
        }

        if (pursueTarget) {
            if (Transform* lean = leanTransform()) lastVisibleTargetPosition = lean->position();
        } else {
            Transform* still = target.get();
            if (!still) co_return;
            lastVisibleTargetPosition = targetPoint(*still);
        }

        // A player who was only heard is approached before any sight check, as long as he is
        // outside shooting range.
        if (!huntPlayer && heardPlayer && target.get() == playerTransform.get() && target && distance > shootRange) {
            speedAmt = runSpeed;
            SearchTarget();
        }

        if (CanSeeTarget()) {
            // Each sighting renews the chase: seen at 20, the target is pursued until 26 without
            // another glimpse.
            timeout = now + kChaseSeconds;
            if (distance > shootRange) {
                if (!huntPlayer) SearchTarget();
            } else {
                // The turn runs beside this loop, and the turning flag keeps further steps from
                // stacking more turns on it.
                if (!turning) startSequence(RotateTowards(lastVisibleTargetPosition));
                speedAmt = 0;
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->speed = 0;
            }
            speedAmt = runSpeed;

            // Height is dropped so that a target on a ledge does not count as off to the side.
            // With shootAngle 3, a target 2 degrees off the facing is fired at and one 4 degrees
            // off is not.
            Vector3 flat = lastVisibleTargetPosition - eyePoint();
            flat.y = 0;
            const float angle = Vector3::Angle(flat, transform().forward());
            if (distance < shootRange && angle < shootAngle) {
                if (attackFinished) {
                    // Waiting here suspends perception and movement decisions of this loop for the
                    // whole shot cycle.
                    co_await startSequence(Shoot());
                } else {
                    speedAmt = 0;
                    SetSpeed(0);
                    stopAgent();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            // The chase follows the target's actual position through SearchTarget, not the place
            // where it was last seen.
            if (timeout > now) {
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget();
            } else {
                // Given up; the next step finds no target and ends the attack.
                heardPlayer = false;
                speedAmt = 0;
                SetSpeed(0);
                stopAgent();
                target = nullptr;
                targetCol = nullptr;
            }
        }
        co_await nextPhysicsStep();
    }
}

// attackFinished must drop before SetSpeed(0): it keeps the animator's Idle off and makes
// MoveTowards and SearchTarget refuse to move the enemy until the cycle ends.
Sequence AI::Shoot() {
    attackFinished = false;
    if (useMecanim) {
        if (Animator* an = AnimatorComponent.get()) an->CrossFade("Attack", 0.1f, -1, 0.0f);
    } else if (Animation* anim = AnimationComponent.get()) {
        anim->CrossFade("shoot", 0.3f);
    }
    speedAmt = 0;
    SetSpeed(0);
    stopAgent();

    co_await waitSeconds(delayShootTime);
    // Fetched after the delay, because the component may have gone in the meantime.
    if (NPCAttack* gun = NPCAttackComponent.get()) gun->Fire();
    attackTime = Time::time() + kAttackHoldSeconds;

    const float extra = Random::Range(shotDuration, shotDuration + 0.75f);
    // With an animator, a delay of 0.35 and shotDuration 0, recovery lasts 0.35 to 1.1 s. The
    // random part keeps shots from falling into a fixed beat; legacy animation adds the clip's
    // length.
    float recovery = delayShootTime + extra;
    if (!useMecanim) {
        const Animation* anim = AnimationComponent.get();
        recovery += anim ? anim->clipLength("shoot") : 0.0f;
    }
    co_await waitSeconds(recovery);
    attackFinished = true;
}
