/*
 * Walks a route using curwayPoint as its state: an index inside the route heads for that point, an
 * index past the end means the route is finished. Start looks up the components once, and each
 * Update settles on a Velocity, hands it to the body and turns towards Target.
 */
#include "actors/route_walker.h"

#include "platform/log.h"
#include "platform/time.h"

void RouteWalker::Start() {
    // Each of these resumes game time when it starts, whatever stopped it.
    Time::setTimeScale(1);
    body_ = GetComponent<Rigidbody>();
    if (!body_) Debug::LogWarning(gameObject()->path() + ": walker without a Rigidbody does not move");
    if (policy_.playWalking) {
        animation_ = GetComponent<Animation>();
        if (!animation_ || !animation_->state("Walking")) {
            Debug::LogWarning(gameObject()->path() + ": walker without the clip \"Walking\" walks unanimated");
            // An empty handle turns playWalking into a no-op, so the later calls need no check for
            // the clip.
            animation_ = nullptr;
        }
    }
}

void RouteWalker::Update() {
    if (policy_.timeScaleEveryFrame) Time::setTimeScale(1);
    if (policy_.logLines) Debug::Log("script running");

    Rigidbody* body = body_.get();
    const std::vector<Ref<Transform>>& points = route();
    if (curwayPoint >= 0 && curwayPoint < static_cast<int32_t>(points.size())) {
        if (policy_.logLines) Debug::Log("lion's running");
        // Taken from the body first, so a frame that reaches or skips a waypoint lets it coast;
        // steering resumes next frame.
        Velocity = body ? body->velocity() : Vector3::zero();
        if (Transform* point = points[static_cast<size_t>(curwayPoint)].get()) {
            Target = point->position();
            MoveDirection = Target - transform().position();
            if (MoveDirection.magnitude() < kReachedDistance) {
                playWalking();
                ++curwayPoint;
            } else {
                Velocity = MoveDirection.normalized() * Speed;
            }
        } else {
            // A waypoint destroyed at run time is passed over, so the route carries on.
            ++curwayPoint;
        }
    } else {
        playWalking();
        if (doPatrol) {
            curwayPoint = 0;  // this frame keeps the last Velocity and Target
        } else {
            // curwayPoint stays past the end, so the walker is held still again every frame.
            Velocity = Vector3::zero();
        }
    }
    if (body) body->setVelocity(Velocity);
    transform().LookAt(Target);
}

void RouteWalker::playWalking() {
    if (Animation* a = animation_.get()) a->Play("Walking");
}
