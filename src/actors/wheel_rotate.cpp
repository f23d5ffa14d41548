/*
 * Turns the referenced object, if it exists; at speed 4000 a 0.02 s frame gives 80 degrees.
 */
#include "actors/wheel_rotate.h"

#include "platform/time.h"

void WheelRotate::Update() {
    if (GameObject* b = body.get()) b->transform().Rotate({0, speed * Time::deltaTime(), 0});
}

void WheelRotate::reflect(TypeBuilder<WheelRotate>& t) {
    t.field("body", &WheelRotate::body);
    t.field("speed", &WheelRotate::speed);
}
