#include "rider/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "data/Catalog.h"
#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/services/HouseAd.h"
#include "platform/ui/Button.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle)
        .Field("laneCentres", &Autopilot::laneCentres)
        .Field("minLaneTime", &Autopilot::minLaneTime)
        .Field("maxLaneTime", &Autopilot::maxLaneTime)
        .Field("oncomingShare", &Autopilot::oncomingShare)
        .Field("pressRetry", &Autopilot::pressRetry)
        .Field("retryDelay", &Autopilot::retryDelay);
}

namespace {
// cars farther ahead than this are not looked at
constexpr float kSight = 400.0f;
// how close to its line counts as on it
constexpr float kOnLine = 0.05f;
// the tilt or steering value per metre off its line
constexpr float kTiltPerMetre = 1.0f;
constexpr float kSteerPerMetre = 0.5f;
// metres a second across the road per unit of the bike's steering input, and how far off its line the
// keys wait before they steer
constexpr float kLateralPerSteer = 32.0f;
constexpr float kKeyMargin = 0.2f;
// a short press of the horn at each car the probe finds in the way, this near
constexpr double kHornSeconds = 0.3;
constexpr float kHornReach = 80.0f;
}  // namespace

bool Autopilot::FindControls() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (input_ && bike_) return true;
    input_ = MakeRef(engine().FindObjectOfType<InputSystem>());
    bike_ = MakeRef(input_ ? input_->bike() : nullptr);
    if (!bike_) return false;
    // a new ride's controls start let go, whatever the last ride's were left at
    braking_ = false;
    steering_ = false;
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    if (laneCentres.empty()) laneCentres = catalog->lanes;
    std::sort(laneCentres.begin(), laneCentres.end());
    oncomingLanes_ = catalog->OncomingLanes(engine().prefs().GetInt(keys::kWayId));
    planner.Reset();
    planner.homeX = bike_->transform().position().x;
    nextLaneChoice_ = engine().time().time + engine().random().Range(minLaneTime, maxLaneTime);
    return true;
}

void Autopilot::Update() {
    if (pressRetry) RetryWhenEnded();
    if (!FindControls()) return;
    // a crashed rider starts its next line afresh
    if (!bike_->enabled()) {
        planner.Reset();
        return;
    }
    if (engine().time().time >= nextLaneChoice_) ChooseLane();
    const float x = PlanLine();
    if (handsOff) return;
    Throttle();
    // only when no line is clear: a line kept keeps the speed, the brake loses it
    Brake(!planner.clear());
    Steer(x - bike_->transform().position().x);
    Horn();
}

void Autopilot::ChooseLane() {
    Random& random = engine().random();
    nextLaneChoice_ = engine().time().time + random.Range(minLaneTime, maxLaneTime);
    if (laneCentres.empty()) return;
    // on the two-way road the left lanes come towards the rider
    const int count = static_cast<int>(laneCentres.size());
    const int oncoming = std::min(oncomingLanes_, count - 1);
    int lane = random.Range(oncoming, count - 1);
    if (oncoming > 0 && random.Value() < oncomingShare) lane = random.Range(0, oncoming - 1);
    planner.homeX = laneCentres[lane];
}

float Autopilot::PlanLine() {
    // the cars ahead as a rider sees them: where they are and how fast it closes on them
    const Vec3 p = bike_->transform().position();
    const float speed = bike_->currentSpeed;
    cars_.clear();
    engine().VisitWithTag(tags::kTrafficCar, [&](GameObject& car) {
        const Vec3 c = car.transform().position();
        const float dz = c.z - p.z;
        if (dz < -10 || dz > kSight) return false;
        auto* body = car.GetComponent<Rigidbody>();
        cars_.push_back({car.instanceId(), c.x, dz, speed - (body ? body->velocity().z : 0.0f)});
        return false;
    });
    return planner.Plan(p.x, cars_, engine().random());
}

void Autopilot::Throttle() {
    if (input_->throttleMode != ThrottleMode::Manual) return;
    if (input_->useKeyboard)
        engine().input().SetKey(Key::W, holdThrottle);
    else
        input_->Throttle(holdThrottle);
}

void Autopilot::Brake(bool brake) {
    if (input_->useKeyboard) {
        engine().input().SetKey(Key::S, brake);
    } else if (brake != braking_) {
        input_->Brake(brake);
    }
    braking_ = brake;
}

void Autopilot::Steer(float dx) {
    if (input_->useKeyboard)
        SteerByKeys(dx);
    else if (input_->steerMode == SteerMode::Accelerometer)
        SteerByTilt(dx);
    else
        SteerByControls(dx);
}

void Autopilot::SteerByKeys(float dx) {
    // the keys steer through the smoothed axis, which runs on after a release: let go as soon as the
    // bike would coast the rest of the way, and press again only once it would fall short
    Input& input = engine().input();
    const float axis = input.GetAxis(Axis::Horizontal);
    const float fullSpeed = kLateralPerSteer * 2.0f * engine().time().deltaTime * bike_->steerSpeed;
    const float coast = fullSpeed * axis * axis / (2.0f * std::max(input.axisGravity, 0.1f));
    const bool movingOn = axis != 0 && (axis > 0) == (dx > 0);
    int want = 0;
    if (std::fabs(dx) > (movingOn ? coast : 0.0f) + kKeyMargin) want = dx > 0 ? 1 : -1;
    keyHeld_ = want;
    input.SetKey(Key::D, keyHeld_ > 0);
    input.SetKey(Key::A, keyHeld_ < 0);
}

void Autopilot::SteerByControls(float dx) {
    // a held steering button calls Steer every frame and SteerUp when let go
    if (std::fabs(dx) > kOnLine) {
        input_->Steer(std::clamp(dx * kSteerPerMetre, -1.0f, 1.0f));
        steering_ = true;
    } else if (steering_) {
        input_->SteerUp();
        steering_ = false;
    }
}

void Autopilot::SteerByTilt(float dx) {
    engine().input().acceleration.x =
        std::fabs(dx) > kOnLine ? std::clamp(dx * kTiltPerMetre, -1.0f, 1.0f) : 0.0f;
}

void Autopilot::Horn() {
    // one short press for each car the bike's own probe finds in its way; the input system then nudges
    // that car into another lane
    const double now = engine().time().time;
    GameObject* ahead = bike_->rayColor == Color::Red() ? bike_->hitInfo.gameObject.get() : nullptr;
    if (ahead && ahead->CompareTag(tags::kTrafficCar) && bike_->hitInfo.distance < kHornReach &&
        ahead != honkedAt_.get()) {
        honkedAt_ = MakeRef(ahead);
        hornUntil_ = now + kHornSeconds;
    }
    const bool press = now < hornUntil_;
    if (input_->useKeyboard)
        engine().input().SetKey(Key::Space, press);
    else
        input_->Horn(press);
}

void Autopilot::RetryWhenEnded() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->finishMenu || !manager->finishMenu->activeInHierarchy()) {
        endSeenAt_ = -1;
        return;
    }
    // a full-screen ad over the result is closed first, once its close button shows, as a player would
    if (HouseAd* ad = engine().FindObjectOfType<HouseAd>()) {
        endSeenAt_ = -1;
        if (ad->closable() && ad->closeButton)
            if (auto* close = ad->closeButton->GetComponent<Button>()) close->OnSubmit();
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
