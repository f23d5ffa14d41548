/*
 * Runs the first-person camera from cached references. Start looks the references up once;
 * LateUpdate then works in a fixed order: stale kick rates are cleared, the position is smoothed,
 * the rotation is levelled and turned, and the landing dip is passed to the ironsights. The
 * smoothed position, its velocity and the landing timer carry over from frame to frame in the
 * fields. A missing reference zeroes its terms or skips its step.
 */
#include "camera/camera_kick.h"

#include "platform/time.h"

void CameraKick::Start() {
    if (GameObject* player = playerObj.get()) {
        // Looked up only here, so a playerObj assigned after Start has no effect on the position
        // step.
        playerTransform_ = &player->transform();
        walker_ = player->GetComponent<PlayerWalker>();
        ironsights_ = player->GetComponent<Ironsights>();
        player_ = player->GetComponent<PlayerHealth>();
    }
    kick_ = GetComponent<Animation>();
}

void CameraKick::LateUpdate() {
    const float dt = Time::deltaTime();
    // A paused game freezes the camera.
    if (!(Time::timeScale() > 0) || !(dt > 0)) return;

    Animation* kick = kick_.get();
    // A clip that stops partway leaves its last rates behind, and the camera would go on turning
    // by them.
    if (!kick || !kick->isPlaying()) {
        CameraYawAmt = 0;
        CameraPitchAmt = 0;
        CameraRollAmt = 0;
    }

    Transform* body = playerTransform_.get();
    PlayerWalker* walker = walker_.get();
    Ironsights* sights = ironsights_.get();
    PlayerHealth* player = player_.get();
    const float leanPos = walker ? walker->leanPos : 0;
    const float leanAmt = walker ? walker->leanAmt : 0;
    const float inputX = walker ? walker->inputX : 0;

    if (body) {
        const bool detached = player && player->detachedRoot;
        GameObject* root = walker ? walker->mainObj.get() : nullptr;
        const bool ownHierarchy = detached ? body->parent() == nullptr
                                           : root != nullptr && body->parent() == &root->transform();
        // This is the smoothing time given to SmoothDamp, so a larger value trails further behind.
        // It changes by at most one unit per second: from 0 to 0.075 takes 0.075 seconds, which
        // avoids a jump when the body's parent changes.
        lerpSpeedAmt = Mathf::MoveTowards(lerpSpeedAmt, ownHierarchy ? camSmoothSpeed : 0.025f, dt);

        const Vector3 right = body->right();
        targetPos = body->position() + right * leanPos;
        tempLerpPos = Vector3::SmoothDamp(tempLerpPos, targetPos, dampVel, lerpSpeedAmt, dt);
        const Vector3 p = tempLerpPos + right * dampOriginX + Vector3(0, dampOriginY, 0);
        // The rig goes first because moving a parent carries its child along; the camera is then
        // put exactly at p.
        if (Transform* rig = transform().parent()) rig->setPosition(p);
        transform().setPosition(p);
    }

    // At 60 frames per second 32 removes about half of the remaining tilt each frame, 4 about a
    // fifteenth.
    returnSpeed = Time::timeSinceLevelLoad() < 1.0f ? 32.0f : 4.0f;
    strafeRollAmt = sights ? (walker && walker->sprintActive ? sights->sprintStrafeRoll : sights->walkStrafeRoll) : 0;

    // Every turn is a rate that fades: the return to level and the turn share one rotation.
    Transform& cam = transform();
    cam.setLocalRotation(Quaternion::Slerp(cam.localRotation(), Quaternion::identity(), dt * returnSpeed));
    // Read after the fade, so this frame's turn adds to what is left. Lean adds 3 * leanAmt times
    // the same share the fade removes, so a held lean settles near 3 * leanAmt degrees of roll,
    // whatever returnSpeed is.
    const Vector3 e = cam.localEulerAngles();
    cam.setLocalEulerAngles(Vector3(
        e.x - bobAngles.x + CameraPitchAmt * dt * 75,
        e.y + bobAngles.y + CameraYawAmt * dt * 75,
        e.z - bobAngles.z + CameraRollAmt * dt * 75 - 3 * leanAmt * dt * returnSpeed - inputX * strafeRollAmt * dt * returnSpeed));

    // The landing dip: down for the first half of landTime, back up for the second.
    const float now = Time::time();
    const float falling = walker ? walker->fallingDistance : 0;
    const bool jumping = walker && walker->jumping;
    // Measured from the previous start, so on the frame of a landing it is still the old time and
    // the dip begins one frame later.
    landElapsedTime = now - landStartTime;
    if (falling < 1.25f && !jumping) {
        if (!landState) {
            landStartTime = now;
            landState = true;
        }
    } else if (landState && landElapsedTime >= landTime) {
        // Rearmed only in the air and after landTime has run out, so a quick hop during a dip does
        // not restart it.
        landState = false;
    }
    if (landElapsedTime < landTime) {
        if (landElapsedTime > landTime * 0.5f) landValue += landAmt * dt;
        else landValue -= landAmt * dt;
    } else {
        // Uneven frames rarely cancel out exactly; this drops the remainder.
        landValue = 0;
    }
    // With landTime 0.35 and landAmt 20 the dip reaches about -3.5, giving about -0.036, or half
    // that when zoomed.
    gunDown = player && player->zoomed ? landValue / 192.0f : landValue / 96.0f;
    if (sights) sights->jumpAmt = gunDown;
}

void CameraKick::reflect(TypeBuilder<CameraKick>& t) {
    t.field("playerObj", &CameraKick::playerObj)
        .field("weaponObj", &CameraKick::weaponObj)
        .field("CameraYawAmt", &CameraKick::CameraYawAmt)
        .field("CameraPitchAmt", &CameraKick::CameraPitchAmt)
        .field("CameraRollAmt", &CameraKick::CameraRollAmt)
        .field("bobAngles", &CameraKick::bobAngles)
        .field("returnSpeed", &CameraKick::returnSpeed)
        .field("camSmoothSpeed", &CameraKick::camSmoothSpeed)
        .field("lerpSpeedAmt", &CameraKick::lerpSpeedAmt)
        .field("dampOriginX", &CameraKick::dampOriginX)
        .field("dampOriginY", &CameraKick::dampOriginY)
        .field("tempLerpPos", &CameraKick::tempLerpPos)
        .field("dampVel", &CameraKick::dampVel)
        .field("targetPos", &CameraKick::targetPos)
        .field("strafeRollAmt", &CameraKick::strafeRollAmt)
        .field("landState", &CameraKick::landState)
        .field("landStartTime", &CameraKick::landStartTime)
        .field("landElapsedTime", &CameraKick::landElapsedTime)
        .field("landTime", &CameraKick::landTime)
        .field("landAmt", &CameraKick::landAmt)
        .field("landValue", &CameraKick::landValue)
        .field("gunDown", &CameraKick::gunDown);
}
