#include "rider/Autopilot.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle);
}

void Autopilot::Update() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (!bike_) bike_ = MakeRef(engine().FindObjectOfType<BikeController>());
    if (bike_) bike_->isThrottle = holdThrottle;
}

}  // namespace ls
