/*
 * Negates the rate, so at speed 4000 a 0.02 s frame turns `body` by -80 degrees.
 */
#include "actors/wheel_rotate1.h"

#include "platform/time.h"

void WheelRotate1::Update() {
    if (GameObject* b = body.get()) b->transform().Rotate({0, -speed * Time::deltaTime(), 0});
}

void WheelRotate1::reflect(TypeBuilder<WheelRotate1>& t) {
    t.field("body", &WheelRotate1::body);
    t.field("speed", &WheelRotate1::speed);
}
