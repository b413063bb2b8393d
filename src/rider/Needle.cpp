/*
 * Turns the needle to an angle proportional to a smoothed copy of the bike's speed. The bike is
 * looked up once in Start, and without one the needle stays still.
 */
#include "rider/Needle.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(Needle) {
    t.Field("maxAngle", &Needle::maxAngle)
        .Field("maxVel", &Needle::maxVel)
        .Field("xAxisDegree", &Needle::xAxisDegree)
        .Field("rotationAxis", &Needle::rotationAxis);
}

namespace {
constexpr float kFollowRate = 10.0f;
}

void Needle::Start() {
    bike = MakeRef(engine().FindObjectOfType<BikeController>());
}

void Needle::Update() {
    if (!bike) return;
    // Closes a share of the gap each frame: at 0.02 seconds, 10 * 0.02 = 0.2 of it.
    speed = Lerp(speed, bike->currentSpeed, kFollowRate * engine().time().deltaTime);
    // With the defaults and a z of -1, 100 km/h gives 100 * 100 / 200 * -1 = -50 degrees. A maxVel
    // of 0 gives no swing instead of a division by zero.
    const float swing = maxVel != 0.0f ? maxAngle * speed / maxVel * rotationAxis.z : 0.0f;
    transform().SetLocalRotation(Quat::Euler(xAxisDegree, 0.0f, swing));
}

}  // namespace ls
