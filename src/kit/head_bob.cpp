#include <cmath>

#include "platform/camera.h"
#include "platform/kit_player.h"
#include "platform/physics.h"
#include "platform/time.h"

void HeadBob::Start() { walker_ = GetComponent<PlayerWalker>(); }

void HeadBob::Update() {
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;
    float factor = 0;
    if (walker_ && walker_->grounded && walker_->capsule() && walker_->walkSpeed > 0) {
        const Vector3 v = walker_->capsule()->velocity();
        factor = std::sqrt(v.x * v.x + v.z * v.z) / walker_->walkSpeed;
    }
    if (factor < 0.05f) {
        // Still: the camera settles level and the next walk starts its sway from the middle.
        bobAngles = Vector3::zero();
        phase_ = 0;
    } else {
        factor = std::min(factor, 2.0f);
        phase_ = std::fmod(phase_ + dt * bobFrequency * factor * Mathf::PI, 2 * Mathf::PI);
        const float s = std::sin(phase_), d = std::sin(2 * phase_);
        // Nod twice per sway: one dip per footstep, one sway per stride.
        bobAngles = Vector3(bobAmount.x * d, bobAmount.y * s, bobAmount.z * s) * factor;
    }
    Camera* cam = Camera::main();
    if (auto* target = cam ? cam->gameObject()->GetComponent<CameraBobTarget>() : nullptr) target->bobAngles = bobAngles;
}

void HeadBob::reflect(TypeBuilder<HeadBob>& t) {
    t.field("bobAmount", &HeadBob::bobAmount).field("bobFrequency", &HeadBob::bobFrequency).atLeast(0);
}
