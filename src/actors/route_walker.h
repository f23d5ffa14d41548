#pragma once
// The waypoint walk shared by WayPoint, EnemyAI_Patrol and helicopter_moving: each frame
// head for waypoint curwayPoint by giving the own rigid body a velocity, count a waypoint
// as reached inside 1 unit, and look at the waypoint headed for. The physics steps between
// frames move the body. What differs between the three is a Policy.

#include <cstdint>
#include <vector>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

class RouteWalker : public Component {
public:
    static constexpr float kReachedDistance = 1.0f;

    float Speed = 0;            // units per second
    int32_t curwayPoint = 0;    // index of the waypoint headed for
    bool doPatrol = true;       // start again at 0 after the last waypoint
    Vector3 Target;             // position of the waypoint headed for
    Vector3 MoveDirection;      // Target minus own position
    Vector3 Velocity;           // given to the rigid body each frame

    void Start() override;
    void Update() override;

protected:
    struct Policy {
        bool logLines = false;            // "script running", "lion's running"
        bool timeScaleEveryFrame = false; // else only before the first frame
        bool playWalking = false;         // the legacy clip "Walking" at a waypoint and at the end
    };
    explicit RouteWalker(Policy policy) : policy_(policy) {}
    virtual const std::vector<Ref<Transform>>& route() const = 0;

    // The fields every walker has, by the names the scenes use.
    template <class T>
    static void reflectCommon(TypeBuilder<T>& t) {
        t.field("Speed", &RouteWalker::Speed);
        t.field("curwayPoint", &RouteWalker::curwayPoint).atLeast(0);
        t.field("doPatrol", &RouteWalker::doPatrol);
        t.field("Target", &RouteWalker::Target);
        t.field("MoveDirection", &RouteWalker::MoveDirection);
        t.field("Velocity", &RouteWalker::Velocity);
    }

private:
    void playWalking();

    Policy policy_;
    Ref<Rigidbody> body_;
    Ref<Animation> animation_;
};
