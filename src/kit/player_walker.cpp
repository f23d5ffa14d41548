#include "platform/kit_player.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"
#include "platform/kit_surfaces.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace {

// What stops the capsule growing and the lean: anything solid but the player's own body
// and lean collider, and what ray casts ignore.
uint32_t solidMask(const GameObject* body, const GameObject* lean) {
    uint32_t mask = LayerMask::kDefaultRaycastLayers & ~LayerMask::bit(body->layer() & 31);
    if (lean) mask &= ~LayerMask::bit(lean->layer() & 31);
    return mask;
}

float leanRadius(const GameObject* lean) {
    if (!lean) return 0.25f;
    if (auto* s = lean->GetComponent<SphereCollider>()) return s->radius;
    if (auto* c = lean->GetComponent<CapsuleCollider>()) return c->radius;
    return 0.25f;
}

}  // namespace

void PlayerWalker::Awake() {
    capsule_ = GetComponent<CharacterController>();
    controls_ = GetComponent<PlayerControls>();
    health_ = GetComponent<PlayerHealth>();
    if (GameObject* lean = leanObj.get()) {
        leanBase_ = lean->transform().localPosition();
        // The lean collider rides beside the body: the capsule must not bump into it.
        Physics::IgnoreLayerCollision(gameObject()->layer() & 31, lean->layer() & 31);
    }
    if (capsule_) {
        // Standing, the pivot is the capsule's centre, as the enemies' aim (a quarter of the
        // capsule's height above the pivot) expects.
        capsule_->height = standHeight;
        capsule_->center = Vector3::zero();
    }
}

void PlayerWalker::Start() {
    const Vector3 e = transform().eulerAngles();
    yaw_ = e.y;
    yawSum_ = e.y;
    bodyTilt_ = Vector3(e.x, 0, e.z);
    pitch_ = 0;
    if (Transform* rig = cameraRig.get()) rig->setRotation(Quaternion::Euler(-pitch_, yaw_, 0));
    // The scene and the level table say where the feet go: stand the capsule on that point.
    if (capsule_) {
        transform().setPosition(transform().position() + Vector3(0, std::max(standHeight * 0.5f, capsule_->radius), 0));
        Physics::SyncTransforms();
    }
}

void PlayerWalker::Update() {
    if (!controls_) return;
    const ControlState& s = controls_->state();
    // A paused game neither turns nor keeps presses for later; a dead player only falls.
    if (health_ && health_->dead()) {
        move_ = Vector2();
        sprintHeld_ = false;
        leanTarget_ = 0;
        return;
    }
    if (!(Time::timeScale() > 0)) return;
    applyLook(s.look);
    move_ = s.move;
    sprintHeld_ = s.sprint;
    leanTarget_ = (s.leanRight ? 1.0f : 0.0f) - (s.leanLeft ? 1.0f : 0.0f);
    wantJump_ = wantJump_ || s.jumpDown;
    wantCrouch_ = wantCrouch_ || s.crouchDown;
    wantProne_ = wantProne_ || s.proneDown;
}

void PlayerWalker::applyLook(Vector2 look) {
    if (look.x == 0 && look.y == 0) return;
    yawSum_ += look.x;
    yaw_ = static_cast<float>(yawSum_);
    pitch_ = Mathf::Clamp(pitch_ + look.y, -pitchLimit, pitchLimit);
    transform().setRotation(Quaternion::Euler(bodyTilt_.x, yaw_, bodyTilt_.z));
    // Pitch up is a turn about -X in these conventions.
    if (Transform* rig = cameraRig.get()) rig->setRotation(Quaternion::Euler(-pitch_, yaw_, 0));
}

void PlayerWalker::FixedUpdate() {
    if (!capsule_ || !capsule_->isActiveAndEnabled()) return;
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;

    // Stance: crouch and prone toggle; jump stands a crouched player up and lifts a prone
    // one to a crouch before it ever leaves the ground.
    const Stance now = prone ? Stance::Prone : crouched ? Stance::Crouch : Stance::Stand;
    if (wantProne_) changeStance(now == Stance::Prone ? Stance::Stand : Stance::Prone);
    else if (wantCrouch_) changeStance(now == Stance::Crouch ? Stance::Stand : Stance::Crouch);
    else if (wantJump_ && now != Stance::Stand) changeStance(now == Stance::Prone ? Stance::Crouch : Stance::Stand);
    else if (wantJump_ && grounded && !jumping) {
        verticalSpeed_ = jumpSpeed;
        jumping = true;
    }
    wantJump_ = wantCrouch_ = wantProne_ = false;

    Vector2 in = move_;
    const float len = std::sqrt(in.x * in.x + in.y * in.y);
    if (len > 1) in = in * (1.0f / len);
    inputX = in.x;
    inputY = in.y;
    // The sprint wins over the sights: the ironsights let go of the aim while it runs.
    sprintActive = sprintHeld_ && inputY > 0.1f && !crouched && !prone;
    const bool zoomed = health_ && health_->zoomed && !sprintActive;

    float speed = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
    if (zoomed) speed *= zoomSpeedFactor;
    const Vector3 flat = Quaternion::Euler(0, yaw_, 0) * Vector3(in.x, 0, in.y);

    // Gravity is ours: on the ground a small push down keeps the capsule on slopes and steps.
    if (grounded && verticalSpeed_ <= 0) verticalSpeed_ = -gravity * dt;
    else verticalSpeed_ -= gravity * dt;

    const bool wasGrounded = grounded;
    const Vector3 before = transform().position();
    const uint32_t flags = capsule_->Move(flat * (speed * dt) + Vector3(0, verticalSpeed_ * dt, 0));
    if ((flags & kCollidedAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0;
    grounded = capsule_->isGrounded();
    stepSounds(transform().position() - before, grounded && !wasGrounded && capsule_->lastFallDistance() > 0.5f);
    if (grounded && verticalSpeed_ <= 0) jumping = false;
    fallingDistance = capsule_->fallingDistance();

    lean(sprintActive || prone ? 0.0f : leanTarget_, dt);
}

void PlayerWalker::stepSounds(Vector3 moved, bool landed) {
    if (!grounded) return;
    const float walked = std::sqrt(moved.x * moved.x + moved.z * moved.z);
    strideLeft_ -= walked;
    if (!landed && (walked <= 0 || strideLeft_ > 0)) return;
    strideLeft_ = strideLength;
    // Softer the lower it goes: enemies hear a sneaking player less in any case.
    const float volume = prone ? 0.3f : crouched ? 0.5f : 1.0f;
    const AudioClip* step = footstep;
    if (!surfaceSteps.empty()) {
        // From the pivot past the feet of the tallest stance; the ray stops at what it meets first.
        const Surface under = kit::surfaceBelow(transform().position(), standHeight * 0.5f + 0.6f);
        if (const AudioClip* onSurface = kit::surfaceClip(surfaceSteps, under)) {
            step = onSurface;
        }
    }
    if (playOneShotOn(gameObject(), step, volume)) ++footsteps_;
}

Collider* PlayerWalker::leanCollider() const {
    GameObject* lean = leanObj.get();
    return lean ? lean->GetComponent<Collider>() : nullptr;
}

void PlayerWalker::changeStance(Stance want) {
    const float height = want == Stance::Prone ? proneHeight : want == Stance::Crouch ? crouchHeight : standHeight;
    if (height > capsule_->height && !roomFor(height)) {
        // No room to stand: a prone player may still get up to a crouch.
        if (want == Stance::Stand && prone && roomFor(crouchHeight)) want = Stance::Crouch;
        else return;
    }
    crouched = want == Stance::Crouch;
    prone = want == Stance::Prone;
    setHeight(want == Stance::Prone ? proneHeight : want == Stance::Crouch ? crouchHeight : standHeight);
}

bool PlayerWalker::roomFor(float height) const {
    const float grow = height - capsule_->height;
    if (grow <= 0) return true;
    const float r = std::max(capsule_->radius - capsule_->skinWidth, 0.01f);
    // The top sphere of the capsule as it is, swept up by what it would grow.
    const Vector3 top = transform().position() + capsule_->center +
                        Vector3(0, std::max(capsule_->height * 0.5f - capsule_->radius, 0.0f), 0);
    Physics::SphereCastAll(top, r, Vector3::up(), grow + capsule_->skinWidth, solidMask(gameObject(), leanObj.get()),
                           QueryTriggers::Ignore, hits_);
    return hits_.empty();
}

void PlayerWalker::setHeight(float height) {
    const Vector3 p = transform().position();
    const float feet = p.y + capsule_->center.y - std::max(capsule_->height * 0.5f, capsule_->radius);
    capsule_->height = height;
    // The pivot keeps half a standing height below the top, so the eye drops with the stance
    // and the enemies' aim point (a quarter of the height above the pivot) stays on the body.
    capsule_->center = Vector3(0, (standHeight - height) * 0.5f, 0);
    const float newFeet = feet;
    transform().setPosition(Vector3(p.x, newFeet - capsule_->center.y + std::max(height * 0.5f, capsule_->radius), p.z));
    Physics::SyncTransforms();
}

float PlayerWalker::leanRoom(float side) const {
    GameObject* lean = leanObj.get();
    const Vector3 from = transform().TransformPoint(leanBase_);
    const Vector3 dir = transform().right() * side;
    const float r = leanRadius(lean);
    Physics::SphereCastAll(from, r, dir, leanDistance, solidMask(gameObject(), lean), QueryTriggers::Ignore, hits_);
    if (hits_.empty()) return 1;
    return Mathf::Clamp01(hits_.front().distance / std::max(leanDistance, 1e-4f));
}

void PlayerWalker::lean(float target, float dt) {
    // Cast before leaning: a wall beside the body limits how far the lean goes.
    const float side = target != 0 ? target : leanAmt;
    if (side != 0) {
        const float room = leanRoom(side > 0 ? 1.0f : -1.0f);
        target = Mathf::Clamp(target, -room, room);
        leanAmt = Mathf::Clamp(leanAmt, -room, room);
    }
    leanAmt = Mathf::MoveTowards(leanAmt, target, leanSpeed * dt);
    leanPos = leanAmt * leanDistance;
    if (GameObject* l = leanObj.get()) l->transform().setLocalPosition(leanBase_ + Vector3(leanPos, 0, 0));
}

void PlayerWalker::reflect(TypeBuilder<PlayerWalker>& t) {
    t.field("mainObj", &PlayerWalker::mainObj)
        .field("leanObj", &PlayerWalker::leanObj)
        .field("cameraRig", &PlayerWalker::cameraRig)
        .field("walkSpeed", &PlayerWalker::walkSpeed).atLeast(0)
        .field("sprintSpeed", &PlayerWalker::sprintSpeed).atLeast(0)
        .field("crouchSpeed", &PlayerWalker::crouchSpeed).atLeast(0)
        .field("proneSpeed", &PlayerWalker::proneSpeed).atLeast(0)
        .field("zoomSpeedFactor", &PlayerWalker::zoomSpeedFactor).atLeast(0)
        .field("jumpSpeed", &PlayerWalker::jumpSpeed).atLeast(0)
        .field("gravity", &PlayerWalker::gravity).atLeast(0)
        .field("standHeight", &PlayerWalker::standHeight).above(0)
        .field("crouchHeight", &PlayerWalker::crouchHeight).above(0)
        .field("proneHeight", &PlayerWalker::proneHeight).above(0)
        .field("leanDistance", &PlayerWalker::leanDistance).atLeast(0)
        .field("leanSpeed", &PlayerWalker::leanSpeed).atLeast(0)
        .field("pitchLimit", &PlayerWalker::pitchLimit).atLeast(0)
        .field("footstep", &PlayerWalker::footstep)
        .field("surfaceSteps", &PlayerWalker::surfaceSteps)
        .field("strideLength", &PlayerWalker::strideLength).above(0);
}
