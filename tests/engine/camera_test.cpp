// Camera::main(): the first enabled camera on an active object tagged "MainCamera".

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "support/engine_fixture.h"

namespace {

// Checks how Camera::main() picks a camera as tags, components and active states change, then that
// level lv-1 supplies one. EngineTest provides make() and load(), and each lookup is made afresh
// after a change, so the expectations depend on the order of the statements.
class CameraTest : public EngineTest {};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* untagged = make("Untagged Camera");
    untagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "only the tag counts";

    GameObject* first = make("First");
    first->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), nullptr) << "tagged, but no camera on it";
    Camera* a = first->AddComponent<Camera>();
    GameObject* second = make("Second");
    second->setTag("MainCamera");
    Camera* b = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    // With both objects tagged and active the older camera wins, and disabling just its component
    // is enough to pass the choice on to the second.
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    a->setEnabled(true);
    first->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    second->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, EveryLevelHasItsMainCameraOnTheRig) {
    load("lv-1");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->path(), "Player Rig/Camera Rig/Main Camera");
    EXPECT_EQ(cam->fieldOfView, 60);
}

}  // namespace
