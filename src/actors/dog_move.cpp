/*
 * Drives an object from point to point in a closed loop, pausing while a named obstacle is in
 * front. Start builds the point list that Move later indexes with counter. Update casts its ray
 * first, moves if the way is clear and adjusts speed last, so a new speed takes effect on the next
 * frame.
 */
#include "actors/dog_move.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"

// Points set beforehand are discarded, and the order of the children becomes the order of the
// path.
void DogMove::Start() {
    Targets.clear();
    if (GameObject* path = pathsGiven.get()) {
        const Transform& t = path->transform();
        for (int i = 0; i < t.childCount(); ++i) Targets.emplace_back(t.GetChild(i)->gameObject());
    }
    counter = 0;
}

void DogMove::Update() {
    // The editor draws this ray in red; headless and window builds have nothing to draw it on.
    const Vector3 origin = transform().position() + frontoffSets;
    hit = RaycastHit{};  // a miss leaves it empty
    const bool struck = Physics::Raycast(origin, transform().forward(), &hit, kRayLength);
    const GameObject* ahead = struck ? hit.gameObject.get() : nullptr;
    if (!ahead || ahead->name() != kObstacleName) Move();

    const float dt = Time::deltaTime();
    if (Down) {
        Debug::Log("down");
        // At the default inc of 0.2, climbing from 3 to 6 takes 15 s. The other branch has 3 as
        // its floor, so a start from 0 jumps to 3 after one frame.
        speed = std::min(speed + inc * dt, kTopSpeed);
    } else {
        speed = std::max(speed - inc * dt, kCruiseSpeed);
    }
}

void DogMove::Move() {
    if (isCollideWithPoliceCar) return;
    // No path point (an empty path, or one gone at run time): nowhere to go.
    if (counter < 0 || counter >= static_cast<int32_t>(Targets.size())) return;
    GameObject* point = Targets[static_cast<size_t>(counter)].get();
    if (!point) return;

    const Vector3 goal = point->transform().position();
    Transform& self = transform();
    // The step ends at the goal at the latest, so a long frame cannot overshoot the point.
    self.setPosition(Vector3::MoveTowards(self.position(), goal, speed * Time::deltaTime()));
    // Looking at the goal at the object's own height keeps it from pitching.
    self.LookAt({goal.x, self.position().y, goal.z});

    const float d = Vector3::Distance(goal, self.position());
    // The last point takes two frames: one sets isComplete, the next, still within 0.1, clears it
    // and returns counter to 0.
    if (!isComplete) {
        if (d < kReachedDistance) {
            if (counter == static_cast<int32_t>(Targets.size()) - 1) {
                isComplete = true;
            } else {
                ++counter;
            }
        }
    } else if (d < kReachedDistance) {
        isComplete = false;
        counter = 0;
    }
}

void DogMove::reflect(TypeBuilder<DogMove>& t) {
    t.field("speed", &DogMove::speed);
    t.field("inc", &DogMove::inc);
    t.field("Down", &DogMove::Down);
    t.field("Targets", &DogMove::Targets);
    t.field("pathsGiven", &DogMove::pathsGiven);
    t.field("isComplete", &DogMove::isComplete);
    t.field("counter", &DogMove::counter).atLeast(0);
    t.field("frontoffSets", &DogMove::frontoffSets);
    t.field("isCollideWithPoliceCar", &DogMove::isCollideWithPoliceCar);
    t.op("Move", &DogMove::Move);
}
