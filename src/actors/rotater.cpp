/*
 * Turns the object in place, scaling each rate by frame time; stick mode returns before the
 * automatic turns.
 */
#include "actors/rotater.h"

#include "platform/input.h"
#include "platform/object.h"
#include "platform/time.h"

void rotater::Update() {
    const float dt = Time::deltaTime();
    Transform& t = transform();
    if (manual) {
        const float h = Input::GetAxis("Horizontal");
        const float v = Input::GetAxis("Vertical");
        // With h = 0.5, xSpeed = 90 and dt = 0.02 the turn is 0.9 degrees.
        if (h != 0) t.RotateAround(t.position(), Vector3::up(), h * xSpeed * dt);
        if (v != 0) t.RotateAround(t.position(), Vector3::right(), v * ySpeed * dt);
        return;
    }
    // Turns about different axes do not commute, so reordering these three changes the resulting
    // orientation.
    t.RotateAround(t.position(), Vector3::right(), ySpeed * dt);
    t.RotateAround(t.position(), Vector3::up(), xSpeed * dt);
    t.RotateAround(t.position(), Vector3::forward(), zSpeed * dt);
}

void rotater::reflect(TypeBuilder<rotater>& t) {
    t.field("xSpeed", &rotater::xSpeed);
    t.field("ySpeed", &rotater::ySpeed);
    t.field("zSpeed", &rotater::zSpeed);
    t.field("manual", &rotater::manual);
}
