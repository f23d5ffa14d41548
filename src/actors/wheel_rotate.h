#pragma once
// A wheel: spins the `body` object about its local y axis at a rate in degrees per second
// of game time.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/reflect.h"

class WheelRotate : public Component {
public:
    Ref<GameObject> body;
    float speed = 4000;  // degrees per second

    void Update() override;
    static void reflect(TypeBuilder<WheelRotate>& t);
};
