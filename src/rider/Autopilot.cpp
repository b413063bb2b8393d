#include "rider/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Button.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "traffic/VehicleSpawner.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle)
        .Field("pressRetry", &Autopilot::pressRetry)
        .Field("retryDelay", &Autopilot::retryDelay)
        .Field("minLaneTime", &Autopilot::minLaneTime)
        .Field("maxLaneTime", &Autopilot::maxLaneTime)
        .Field("oncomingShare", &Autopilot::oncomingShare);
}

namespace {
// the lanes of the game's roads, for a scene without a spawner to show them
constexpr float kLanes[] = {-15.0f, -5.0f, 5.0f, 15.0f};
// cars farther ahead than this are not looked at
constexpr float kSight = 400.0f;
}  // namespace

void Autopilot::Update() {
    if (FindBike()) {
        bike_->isThrottle = holdThrottle;
        Ride();
    }
    if (pressRetry) RetryWhenEnded();
}

bool Autopilot::FindBike() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (bike_) return true;
    bike_ = MakeRef(engine().FindObjectOfType<BikeController>());
    if (!bike_) return false;
    lanes_.clear();
    if (auto* spawner = engine().FindObjectOfType<VehicleSpawner>())
        for (const Ref<Transform>& lane : spawner->Lines)
            if (lane) lanes_.push_back(lane->position().x);
    if (lanes_.empty()) lanes_.assign(std::begin(kLanes), std::end(kLanes));
    std::sort(lanes_.begin(), lanes_.end());
    twoWay_ = engine().prefs().GetInt(keys::kWayId) == 1;
    planner.Reset();
    planner.homeX = bike_->transform().position().x;
    nextLaneChoice_ = engine().time().time + engine().random().Range(minLaneTime, maxLaneTime);
    return true;
}

void Autopilot::ChooseLane() {
    Random& random = engine().random();
    nextLaneChoice_ = engine().time().time + random.Range(minLaneTime, maxLaneTime);
    // on the two-way road the two left lanes come towards the rider
    const int count = static_cast<int>(lanes_.size());
    const int oncoming = twoWay_ ? std::min(2, count - 1) : 0;
    int lane = random.Range(oncoming, count - 1);
    if (oncoming > 0 && random.Value() < oncomingShare) lane = random.Range(0, oncoming - 1);
    planner.homeX = lanes_[lane];
}

void Autopilot::Ride() {
    // a crashed rider starts its next line afresh
    if (!bike_->enabled()) {
        planner.Reset();
        return;
    }
    if (engine().time().time >= nextLaneChoice_) ChooseLane();
    const Vec3 p = bike_->transform().position();
    const float speed = bike_->currentSpeed;
    cars_.clear();
    engine().VisitWithTag("Traffic Car", [&](GameObject& car) {
        const Vec3 c = car.transform().position();
        const float dz = c.z - p.z;
        if (dz < -10 || dz > kSight) return false;
        auto* body = car.GetComponent<Rigidbody>();
        cars_.push_back({&car, c.x, dz, speed - (body ? body->velocity().z : 0.0f)});
        return false;
    });
    const float dx = planner.Plan(p.x, cars_, engine().random()) - p.x;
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
