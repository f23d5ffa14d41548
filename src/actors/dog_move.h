#pragma once
// A path follower that moves its transform directly through the children of pathsGiven,
// as a loop, turning only about the vertical axis. Its speed ramps towards 6 while Down,
// else towards 3, and it halts while the object "pasted__polySurface1" lies within 6 units
// straight ahead of its ray origin.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/reflect.h"

class DogMove : public Component {
public:
    static constexpr float kRayLength = 6.0f;
    static constexpr float kTopSpeed = 6.0f;
    static constexpr float kCruiseSpeed = 3.0f;
    static constexpr float kReachedDistance = 0.1f;
    static constexpr const char* kObstacleName = "pasted__polySurface1";

    float speed = 0;                  // units per second
    float inc = 0.2f;                 // ramp, units per second per second
    bool Down = false;                // ramp up towards 6, else down towards 3
    RaycastHit hit;                   // the last obstacle ray's hit
    std::vector<Ref<GameObject>> Targets;  // the path points, from pathsGiven's children
    Ref<GameObject> pathsGiven;
    bool isComplete = false;          // at the last path point, for one frame
    int32_t counter = 0;              // index of the path point headed for
    Vector3 frontoffSets;             // ray origin offset on the world axes
    bool isCollideWithPoliceCar = false;  // stands still while set

    void Start() override;
    void Update() override;
    void Move();

    static void reflect(TypeBuilder<DogMove>& t);
};
