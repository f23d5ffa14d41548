#pragma once
// The player's body in the first-person kit: the walker on the character capsule (moves,
// stance, jump, fall, lean and the look), the ironsights (aiming, strafe roll factors, the
// landing dip) and the head bob. They sit on the player's body object beside its
// CharacterController, PlayerHealth and PlayerControls:
//
//   Player Rig            the walker's mainObj
//     Player              layer 11: the body (these components)
//       Lean              layer 12: the lean object with its own collider
//     Camera Rig          the look turns it; the camera step moves it to the eye
//       Main Camera       tag "MainCamera"
//
// The body's pivot sits half a standing capsule's height below the top of the capsule: the
// capsule's centre while standing, lower while crouched or prone, so the eye (a fixed height
// above the pivot) drops with the stance while the feet stay on the ground. A position given
// before the first frame (the scene's, the level table's) is where the feet go: at start the
// walker stands the capsule on it.

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/kit_npc.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

class PlayerControls;
class PlayerHealth;
class Camera;

// What the kit feeds into the game's camera step, on the main camera's object: the head
// bob writes its angles here every frame.
class CameraBobTarget {
public:
    virtual ~CameraBobTarget() = default;
    Vector3 bobAngles;  // degrees per frame, turned into the camera's rotation by the camera step
};

class PlayerWalker : public Component, public PlayerPosture {
public:
    // Scene fields.
    Ref<GameObject> mainObj;     // the rig's root
    Ref<GameObject> leanObj;     // moves sideways by leanPos; carries the lean collider
    Ref<Transform> cameraRig;    // turned by the look (yaw and pitch)
    float walkSpeed = 4;         // metres per second
    float sprintSpeed = 7;
    float crouchSpeed = 2;
    float proneSpeed = 1;
    float zoomSpeedFactor = 0.6f;  // on the speed while aiming
    float jumpSpeed = 5;         // metres per second upwards at take-off
    float gravity = 20;          // metres per second squared
    float standHeight = 1.8f;    // capsule heights, caps included
    float crouchHeight = 1.2f;
    float proneHeight = 0.8f;
    float leanDistance = 0.6f;   // metres sideways at a full lean
    float leanSpeed = 4;         // lean amount per second
    float pitchLimit = 80;       // degrees up and down
    const AudioClip* footstep = nullptr;  // played on the body's AudioSource, one per stride
    // By Surface (kit_surfaces.h): the step on what the body stands on; footstep where it has none.
    std::vector<const AudioClip*> surfaceSteps;
    float strideLength = 2.2f;   // metres walked between footsteps

    // Read by the camera, the enemies and the weapons; written every step.
    float leanAmt = 0;           // -1 (left) .. 1 (right); 0 upright
    float leanPos = 0;           // metres along the body's right: leanAmt x leanDistance
    float inputX = 0;            // sideways movement input, -1..1
    float inputY = 0;            // forward movement input, -1..1
    bool sprintActive = false;
    bool jumping = false;        // from take-off to landing
    bool crouched = false;
    bool prone = false;
    bool grounded = false;
    float fallingDistance = 0;   // metres fallen so far from the top of the fall in progress

    // What the enemies read of the stance (their sneak ranges).
    bool isCrouched() const override { return crouched; }
    bool isProne() const override { return prone; }

    // The look: yaw of the body and the rig, pitch of the rig (degrees, up positive).
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // The body's capsule, or null.
    CharacterController* capsule() const { return capsule_; }
    // The lean object's collider (what enemies see of a leaning player), or null.
    Collider* leanCollider() const;
    // Footsteps played so far.
    int footsteps() const { return footsteps_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void reflect(TypeBuilder<PlayerWalker>& t);

private:
    enum class Stance { Stand, Crouch, Prone };
    void applyLook(Vector2 look);
    void changeStance(Stance want);
    bool roomFor(float height) const;
    void setHeight(float height);
    void lean(float target, float dt);
    float leanRoom(float side) const;

    CharacterController* capsule_ = nullptr;
    PlayerControls* controls_ = nullptr;
    PlayerHealth* health_ = nullptr;
    float yaw_ = 0, pitch_ = 0;
    double yawSum_ = 0;          // the look's running sum, so many small turns add up exactly
    Vector3 bodyTilt_;           // pitch and roll of the body at start, kept by the look
    float verticalSpeed_ = 0;
    // Presses seen in Update, carried out at the next fixed step.
    bool wantJump_ = false, wantCrouch_ = false, wantProne_ = false;
    Vector2 move_;
    bool sprintHeld_ = false;
    float leanTarget_ = 0;
    Vector3 leanBase_;           // the lean object's place when upright
    float strideLeft_ = 0;       // metres to the next footstep
    int footsteps_ = 0;
    void stepSounds(Vector3 moved, bool landed);
    mutable std::vector<RaycastHit> hits_;  // reused by the casts
};

// Aiming down the sights: Aim held (and not sprinting) sets the player's `zoomed` and
// narrows the main camera's field of view from the player's chosen one.
class Ironsights : public Component {
public:
    float zoomFieldOfView = 40;   // degrees while aiming
    float zoomSpeed = 8;          // per second, towards the aimed or the normal view
    float sprintStrafeRoll = 2;   // degrees of camera roll at full sideways input
    float walkStrafeRoll = 1;
    float jumpAmt = 0;            // landing dip, written by the camera step

    // The view when not aiming: the player's field of view option. The aimed view keeps the
    // sights' magnification over it.
    float normalFieldOfView() const { return normalFov_; }
    float zoomedFieldOfView() const;

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<Ironsights>& t);

private:
    PlayerWalker* walker_ = nullptr;
    PlayerControls* controls_ = nullptr;
    PlayerHealth* health_ = nullptr;
    float normalFov_ = 60;
    float sceneFov_ = 60;  // the camera's own, before the option
};

// Sways the camera while walking: every frame it writes the bob angles of the main camera's
// camera step, scaled by the body's horizontal speed; zero while standing still or airborne.
class HeadBob : public Component {
public:
    Vector3 bobAmount{0.08f, 0.04f, 0.04f};  // degrees per frame at walking speed
    float bobFrequency = 1.8f;                // steps per second at walking speed

    Vector3 bobAngles;  // what it wrote this frame

    void Start() override;
    void Update() override;

    static void reflect(TypeBuilder<HeadBob>& t);

private:
    PlayerWalker* walker_ = nullptr;
    float phase_ = 0;
};
