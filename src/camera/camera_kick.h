#pragma once
// The camera step of the first-person view, on the main camera: after all other per-frame
// work it puts the camera rig and the camera at a smoothed copy of the player body's place
// (with its sideways lean), lets the camera's local rotation fade back to level, turns it by
// the kick rates, the head bob, the lean and the strafe roll, and hands the landing dip to
// the ironsights. Enemies find the player through its playerObj and weaponObj.

#include "platform/animation.h"
#include "platform/kit.h"
#include "platform/kit_player.h"
#include "platform/object.h"
#include "platform/reflect.h"

class CameraKick : public Component, public CameraBobTarget {
public:
    Ref<GameObject> playerObj;
    Ref<GameObject> weaponObj;
    // Kick rates, animated by the kick clips; zeroed whenever no clip plays.
    float CameraYawAmt = 0;
    float CameraPitchAmt = 0;
    float CameraRollAmt = 0;
    // bobAngles: from CameraBobTarget, written by the head bob.
    float returnSpeed = 4;
    float camSmoothSpeed = 0.075f;
    float lerpSpeedAmt = 0;
    float dampOriginX = 0;
    float dampOriginY = 0;
    Vector3 tempLerpPos;
    Vector3 dampVel;
    Vector3 targetPos;
    float strafeRollAmt = 0;
    bool landState = false;
    float landStartTime = 0;
    float landElapsedTime = 0;
    float landTime = 0.35f;
    float landAmt = 20;
    float landValue = 0;
    float gunDown = 0;

    void Start() override;
    void LateUpdate() override;

    static void reflect(TypeBuilder<CameraKick>& t);

private:
    Ref<Transform> playerTransform_;
    Ref<Animation> kick_;
    Ref<PlayerWalker> walker_;
    Ref<Ironsights> ironsights_;
    Ref<PlayerHealth> player_;
};
