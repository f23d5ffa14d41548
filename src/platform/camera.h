#pragma once
// The camera the scene is seen through. The window draws from Camera::main(); headless runs
// keep the same object so the camera step and the enemies find the player through it.

#include "platform/component.h"
#include "platform/reflect.h"

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

    static void reflect(TypeBuilder<Camera>& t);
};
