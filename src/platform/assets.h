#pragma once
// Assets that scenes name. They are declared in content/assets.json and live for the run.

#include <string>

#include "platform/math.h"

struct Material {
    std::string name;
    Color color;
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};
