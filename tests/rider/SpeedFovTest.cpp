#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "rider/SpeedFov.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

// The chase camera's view widens with the speed, from 58 degrees standing to 72 from 240 km/h on, and
// eases there instead of jumping.
TEST(SpeedFov, TheChaseCamerasViewWidensWithTheSpeedAndEasesThere) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    auto* fov = ride.scene->FindObjectOfType<SpeedFov>();
    ASSERT_NE(fov, nullptr);
    auto* camera = fov->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    struct Case {
        float speed, settled;
    };
    for (const Case& c : {Case{0, 58}, Case{120, 65}, Case{240, 72}, Case{400, 72}, Case{0, 58}}) {
        ride.Pin(c.speed);
        const float before = camera->fieldOfView;
        ride.Frame();
        if (std::fabs(before - c.settled) > 1) {
            EXPECT_GT(std::fabs(camera->fieldOfView - c.settled), 0.5f) << c.speed << ": eased, not jumped";
        }
        ride.scene.RunFor(4.0);
        EXPECT_NEAR(camera->fieldOfView, c.settled, 0.05f) << c.speed;
    }
}

}  // namespace
}  // namespace ls::test
