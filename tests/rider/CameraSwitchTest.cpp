/*
 * Checks that the C key and the on-screen button both toggle between the chase and cockpit
 * cameras. Input is set first and a frame is run to let the scene act on it, after which the
 * switch's flag, the enabled cameras and the main camera must agree.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "rider/CameraSwitch.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

TEST(CameraSwitch, CSwitchesBetweenTheChaseCameraAndTheCockpit) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    CameraSwitch* view = ride.scene->FindObjectOfType<CameraSwitch>();
    Camera* chase = view->chaseCamera.get();
    Camera* cockpit = view->cockpitCamera();
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(cockpit->gameObject().name(), "CockpitCamera");
    EXPECT_EQ(Camera::Main(*ride.scene), chase);
    EXPECT_FALSE(cockpit->enabled());

    ride.Hold(Key::C, true);
    ride.Frame();
    EXPECT_TRUE(view->cockpit);
    EXPECT_EQ(Camera::Main(*ride.scene), cockpit);
    EXPECT_FALSE(chase->enabled());
    // A second frame with C still down: a switch reading the held state would flip back to the
    // chase camera here.
    ride.Frame();
    EXPECT_TRUE(view->cockpit) << "held, it switches once";

    // The key needs a frame in the released state, so that the next press counts as a new one.
    ride.Hold(Key::C, false);
    ride.Frame();
    ride.Hold(Key::C, true);
    ride.Frame();
    EXPECT_FALSE(view->cockpit);
    EXPECT_EQ(Camera::Main(*ride.scene), chase);
    EXPECT_FALSE(cockpit->enabled());
}

TEST(CameraSwitch, TheOnScreenCameraButtonSwitchesToo) {
    ControlsFixture ride;
    ride.Begin(0, 1);
    ride.Frame();
    CameraSwitch* view = ride.scene->FindObjectOfType<CameraSwitch>();
    ride.Touch(kMouseFinger, "Controls/Camera", true);
    ride.Frame();
    EXPECT_FALSE(view->cockpit) << "a click switches when let go over the button";
    ride.Touch(kMouseFinger, "Controls/Camera", false);
    ride.Frame();
    EXPECT_TRUE(view->cockpit);
}

}  // namespace
}  // namespace ls::test
