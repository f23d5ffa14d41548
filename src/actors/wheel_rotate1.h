#pragma once
// A wheel on the other side: as WheelRotate, turning the other way.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/reflect.h"

class WheelRotate1 : public Component {
public:
    Ref<GameObject> body;
    float speed = 4000;  // degrees per second

    void Update() override;
    static void reflect(TypeBuilder<WheelRotate1>& t);
};
