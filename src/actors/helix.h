#pragma once
// A rotor: spins its own object about its local x axis by a fixed angle per frame, so its
// speed follows the frame rate.

#include "platform/component.h"
#include "platform/reflect.h"

class helix : public Component {
public:
    float speed = 10;  // degrees per frame

    void Update() override;
    static void reflect(TypeBuilder<helix>& t);
};
