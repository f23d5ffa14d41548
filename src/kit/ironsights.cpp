#include "platform/camera.h"
#include "platform/kit.h"
#include "platform/kit_controls.h"
#include "platform/kit_player.h"
#include "platform/options.h"
#include "platform/time.h"

void Ironsights::Start() {
    walker_ = GetComponent<PlayerWalker>();
    controls_ = GetComponent<PlayerControls>();
    health_ = GetComponent<PlayerHealth>();
    if (Camera* cam = Camera::main()) {
        sceneFov_ = cam->fieldOfView;
        normalFov_ = Options::get(Option::FieldOfView);
        cam->fieldOfView = normalFov_;
    }
}

float Ironsights::zoomedFieldOfView() const {
    // The sights magnify as much as they do at the scene's own view, whatever the player's.
    return sceneFov_ > 0 ? zoomFieldOfView * (normalFov_ / sceneFov_) : zoomFieldOfView;
}

void Ironsights::Update() {
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;  // paused: the view stays as it is
    const bool aim = controls_ && controls_->state().aim;
    // No aiming on the run: the sprint lowers the gun.
    const bool zoomed = aim && !(walker_ && walker_->sprintActive) && !(health_ && health_->dead());
    if (health_) health_->zoomed = zoomed;
    if (Camera* cam = Camera::main()) {
        normalFov_ = Options::get(Option::FieldOfView);  // a change on the pause screen holds at once
        const float zoom = zoomedFieldOfView();
        const float target = zoomed ? zoom : normalFov_;
        // The whole change takes 1 / zoomSpeed seconds, either way.
        const float rate = std::fabs(normalFov_ - zoom) * zoomSpeed;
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
