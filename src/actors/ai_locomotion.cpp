// Locomotion and animation: speed to animation and footstep rate, moving over the mesh,
// turning on the spot, footsteps.

#include "actors/ai.h"
#include "platform/kit_surfaces.h"
#include "platform/random.h"
#include "platform/time.h"

namespace {
constexpr float kTurnSeconds = 4;
}  // namespace

// Picks one of three gaits by comparing with walkSpeed: above it is a run, above zero up to and
// including it a walk, zero or less idle. With walkSpeed 2, a speed of 2 walks and 2.1 runs. It
// moves nothing itself; it sets the animation and the stepInterval that PlayFootSteps polls.
void AI::SetSpeed(float speed) {
    Animator* an = useMecanim ? AnimatorComponent.get() : nullptr;
    Animation* anim = useMecanim ? nullptr : AnimationComponent.get();
    if (speed > walkSpeed) {
        if (an) {
            an->SetBool("Run", true);
            an->SetBool("Walk", false);
            an->SetBool("Idle", false);
        }
        if (anim) anim->CrossFade("run");
        stepInterval = runStepTime;
    } else if (speed > 0) {
        if (an) {
            an->SetBool("Walk", true);
            an->SetBool("Idle", false);
            an->SetBool("Run", false);
        }
        if (anim) anim->CrossFade("walk");
        stepInterval = walkStepTime;
    } else {
        if (an) {
            // Not idle while a shot runs or its hold lasts, so the attack pose is kept.
            an->SetBool("Idle", attackFinished && attackTime < Time::time());
            an->SetBool("Walk", false);
            an->SetBool("Run", false);
        }
        if (anim) anim->CrossFade("idle");
        // A negative interval mutes PlayFootSteps, which needs one above zero.
        stepInterval = -1;
    }
}

// Does nothing while Shoot runs, so callers may ask for movement at any time without breaking the
// halt of a shot. speedAmt must be set before the call.
void AI::MoveTowards(Vector3 point) {
    if (!attackFinished) return;
    if (NavMeshAgent* a = agent.get()) {
        a->SetDestination(point);
        a->Resume();
        a->speed = speedAmt;
    }
    SetSpeed(speedAmt);
}

// Turns for the full kTurnSeconds even if the target is faced sooner. `turning` stays set
// meanwhile, which keeps AttackTarget from starting a second turn over this one.
Sequence AI::RotateTowards(Vector3 point) {
    const float start = Time::time();
    SetSpeed(0);
    stopAgent();
    while (start + kTurnSeconds > Time::time()) {
        turning = true;
        if (pursueTarget) {
            if (Transform* lean = leanTransform()) point = lean->position();
        } else if (Transform* t = target.get()) {
            lastVisibleTargetPosition = targetPoint(*t);
        } else {
            lastVisibleTargetPosition = point;
        }
        Vector3 direction = lastVisibleTargetPosition - transform().position();
        direction.y = 0;
        // Straight above or below the target no heading is left, so the rotation is kept.
        if (direction.sqrMagnitude() > 0) {
            const Quaternion look = Quaternion::LookRotation(direction);
            // Covers a share of the remaining angle per frame: rotationSpeed 5 at 0.02 s gives 5 *
            // 0.02 * 4 = 0.4 of it.
            const Quaternion turned = Quaternion::Slerp(transform().rotation(), look, rotationSpeed * Time::deltaTime() * 4);
            transform().setEulerAngles({0, turned.eulerAngles().y, 0});
        }
        co_await nextFrame();
    }
    turning = false;
}

Sequence AI::PlayFootSteps() {
    for (;;) {
        const float now = Time::time();
        if (stepInterval > 0 && now > stepTime + stepInterval && !footSteps.empty()) {
            const AudioClip* clip = footSteps[static_cast<size_t>(Random::Range(0, static_cast<int>(footSteps.size())))];
            // The draw stays as it was; the surface only swaps the clip.
            if (!surfaceSteps.empty()) {
                const Surface under = kit::surfaceBelow(transform().position() + Vector3(0, 0.5f, 0), 1.5f);
                if (const AudioClip* onSurface = kit::surfaceClip(surfaceSteps, under)) clip = onSurface;
            }
            if (AudioSource* fx = footStepsFx.get()) {
                fx->clip = clip;
                fx->PlayOneShot(clip);
            }
            // Counted even without an audio source, so the rhythm does not depend on one.
            stepTime = now;
        }
        co_await nextFrame();
    }
}
