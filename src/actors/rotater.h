#pragma once
// A prop that turns about world axes through its own position: by itself at fixed rates,
// or with `manual` by the "Horizontal" and "Vertical" stick axes.

#include "platform/component.h"
#include "platform/reflect.h"

class rotater : public Component {
public:
    float xSpeed = 1;  // degrees per second about the world vertical axis (per unit of stick)
    float ySpeed = 1;  // about the world sideways (x) axis
    float zSpeed = 1;  // about the world forward (z) axis; not used with `manual`
    bool manual = false;

    void Update() override;
    static void reflect(TypeBuilder<rotater>& t);
};
