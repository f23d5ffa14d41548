#pragma once
// A rotor: spins its own object about its local z axis by a fixed angle per frame, so its
// speed follows the frame rate.

#include "platform/component.h"
#include "platform/reflect.h"

class helicopter_script : public Component {
public:
    float speed = 100;  // degrees per frame

    void Update() override;
    static void reflect(TypeBuilder<helicopter_script>& t);
};
