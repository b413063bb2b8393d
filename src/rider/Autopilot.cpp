#include "rider/Autopilot.h"

#include <algorithm>
#include <cmath>
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle)
        .Field("pressRetry", &Autopilot::pressRetry)
        .Field("retryDelay", &Autopilot::retryDelay);
}

void Autopilot::Update() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (!bike_) bike_ = MakeRef(engine().FindObjectOfType<BikeController>());
    if (bike_) {
        bike_->isThrottle = holdThrottle;
        Ride();
    }
    if (pressRetry) RetryWhenEnded();
}

void Autopilot::Ride() {
    // a crashed rider starts its next line afresh
    if (!bike_->enabled()) {
        planner.Reset();
        return;
    }
    const Vec3 p = bike_->transform().position();
    const float speed = bike_->currentSpeed;
    cars_.clear();
    engine().VisitWithTag("Traffic Car", [&](GameObject& car) {
        const Vec3 c = car.transform().position();
        const float dz = c.z - p.z;
        if (dz < -10 || dz > 400) return false;
        auto* body = car.GetComponent<Rigidbody>();
        const float vz = body ? body->velocity().z : 0.0f;
        cars_.push_back({&car, c.x, dz, speed - vz});
        return false;
    });
    const float x = planner.Plan(p.x, cars_, engine().random());
    const float dx = x - p.x;
    // tilt steering: the tilt that closes the gap, as a rider leans
    const float tilt = std::fabs(dx) > 0.05f ? std::clamp(dx, -1.0f, 1.0f) : 0.0f;
    bike_->steerInput = 2.0f * tilt * engine().time().deltaTime * bike_->steerSpeed;
}

void Autopilot::RetryWhenEnded() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->finishMenu || !manager->finishMenu->activeInHierarchy()) {
        endSeenAt_ = -1;
        return;
    }
    // the game stands still behind the result panel: count the wall clock, as a player would
    const double now = engine().time().unscaledTime;
    if (endSeenAt_ < 0) endSeenAt_ = now;
    if (now - endSeenAt_ < retryDelay) return;
    endSeenAt_ = -1;
    if (Transform* retry = manager->finishMenu->transform().Find("RetryButton"))
        if (auto* button = retry->gameObject().GetComponent<Button>()) button->OnSubmit();
}

}  // namespace ls
