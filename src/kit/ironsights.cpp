/*
 * Eases the main camera's field of view between its normal and zoomed values while the aim control
 * is held. Each unpaused update decides from the controls, walker and health whether the player is
 * zoomed, tells the health component, then moves the camera a step.
 */
#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"
#include "platform/time.h"

void Ironsights::Start() {
    walker_ = GetComponent<PlayerWalker>();
    controls_ = GetComponent<PlayerControls>();
    health_ = GetComponent<PlayerHealth>();
    // Read once, before any zoom, as the view to return to; a later change of the camera's normal
    // view is not picked up.
    if (Camera* cam = Camera::main()) normalFov_ = cam->fieldOfView;
}

void Ironsights::Update() {
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;  // paused: the view stays as it is
    const bool aim = controls_ && controls_->state().aim;
    // No aiming on the run: the sprint lowers the gun.
    const bool zoomed = aim && !(walker_ && walker_->sprintActive) && !(health_ && health_->dead());
    if (health_) health_->zoomed = zoomed;
    if (Camera* cam = Camera::main()) {
        const float target = zoomed ? zoomFieldOfView : normalFov_;
        // The whole change takes 1 / zoomSpeed seconds, either way.
        const float rate = std::fabs(normalFov_ - zoomFieldOfView) * zoomSpeed;
        // MoveTowards stops at the target, so a long frame cannot overshoot. From 75 to 45 degrees
        // at zoomSpeed 4 the rate is 120 degrees a second.
        cam->fieldOfView = Mathf::MoveTowards(cam->fieldOfView, target, rate * dt);
    }
}

void Ironsights::reflect(TypeBuilder<Ironsights>& t) {
    t.field("zoomFieldOfView", &Ironsights::zoomFieldOfView).above(0)
        .field("zoomSpeed", &Ironsights::zoomSpeed).atLeast(0)
        .field("sprintStrafeRoll", &Ironsights::sprintStrafeRoll)
        .field("walkStrafeRoll", &Ironsights::walkStrafeRoll)
        .field("jumpAmt", &Ironsights::jumpAmt);
}
