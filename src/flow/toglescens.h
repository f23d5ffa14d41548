#pragma once
// Two scene switches for screen buttons.

#include "platform/component.h"
#include "platform/reflect.h"

class Toglescens : public Component {
public:
    void Maps();     // the level selection
    void weapons();  // the gun shop

    static void reflect(TypeBuilder<Toglescens>& t);
};
