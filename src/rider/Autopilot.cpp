#include "rider/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle)
        .Field("laneCentres", &Autopilot::laneCentres)
        .Field("lookAhead", &Autopilot::lookAhead)
        .Field("lookAheadSeconds", &Autopilot::lookAheadSeconds)
        .Field("lookInterval", &Autopilot::lookInterval);
}

namespace {
constexpr const char* kTrafficTag = "Traffic Car";
// how close to the lane's centre counts as in it, and how much room ahead calls for the brake
constexpr float kInLane = 0.25f;
constexpr float kBrakeRoom = 18.0f;
constexpr float kBrakeSeconds = 0.3f;
// the tilt or steering value per metre off the lane's centre
constexpr float kTiltPerMetre = 0.12f;
constexpr float kSteerPerMetre = 0.15f;
// keys steer through the smoothed axis, which runs on after a release: let go this early
constexpr float kKeyRelease = 2.5f;
constexpr float kKeyPress = 3.0f;
constexpr double kHornSeconds = 0.3;
}  // namespace

bool Autopilot::FindControls() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (input_ && bike_) return true;
    input_ = MakeRef(engine().FindObjectOfType<InputSystem>());
    bike_ = MakeRef(input_ ? input_->bike() : nullptr);
    if (!bike_) return false;
    targetX_ = bike_->transform().position().x;
    nextLook_ = 0;
    return true;
}

void Autopilot::Update() {
    if (!FindControls()) return;
    const double now = engine().time().time;
    if (now >= nextLook_) {
        LookDownTheLanes();
        nextLook_ = now + lookInterval;
    }
    Throttle();
    // only when every lane is blocked close ahead: a lane change keeps the speed, the brake loses it
    Brake(roomAhead_ < std::max(kBrakeRoom, bike_->currentSpeed * kBrakeSeconds));
    Steer(targetX_ - bike_->transform().position().x);
    Horn();
}

void Autopilot::LookDownTheLanes() {
    const float x = bike_->transform().position().x;
    // far enough to change lanes before a car comes up
    lookAhead_ = std::max(lookAhead, bike_->currentSpeed * lookAheadSeconds);
    // the lane it is heading for keeps it while it has room; otherwise the roomiest, nearest first
    float best = targetX_, bestRoom = ClearAhead(targetX_);
    if (bestRoom < lookAhead_) {
        std::vector<float> byDistance = laneCentres;
        std::sort(byDistance.begin(), byDistance.end(),
                  [x](float a, float b) { return std::fabs(a - x) < std::fabs(b - x); });
        for (float lane : byDistance)
            if (float room = ClearAhead(lane); room > bestRoom + 1.0f) {
                best = lane;
                bestRoom = room;
            }
    }
    targetX_ = best;
    roomInLane_ = ClearAhead(x);
    roomAhead_ = bestRoom;
}

float Autopilot::ClearAhead(float x) const {
    const Vec3 p = bike_->transform().position();
    RaycastHit hit;
    // from just ahead of the bike, so its own collider is not in the way
    if (engine().physics().Raycast({x, 0.6f, p.z + 2.0f}, Vec3::Forward(), lookAhead, hit) &&
        hit.gameObject && hit.gameObject->CompareTag(kTrafficTag))
        return hit.distance;
    return lookAhead;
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
    int want = keyHeld_;
    if (std::fabs(dx) > kKeyPress) want = dx > 0 ? 1 : -1;
    if (std::fabs(dx) < kKeyRelease || (want > 0) != (dx > 0)) want = 0;
    keyHeld_ = want;
    Input& input = engine().input();
    input.SetKey(Key::D, keyHeld_ > 0);
    input.SetKey(Key::A, keyHeld_ < 0);
}

void Autopilot::SteerByControls(float dx) {
    // a held steering button calls Steer every frame and SteerUp when let go
    if (std::fabs(dx) > kInLane) {
        input_->Steer(std::clamp(dx * kSteerPerMetre, -1.0f, 1.0f));
        steering_ = true;
    } else if (steering_) {
        input_->SteerUp();
        steering_ = false;
    }
}

void Autopilot::SteerByTilt(float dx) {
    engine().input().acceleration.x =
        std::fabs(dx) > kInLane ? std::clamp(dx * kTiltPerMetre, -1.0f, 1.0f) : 0.0f;
}

void Autopilot::Horn() {
    // one short press for each car that comes up in its lane
    const double now = engine().time().time;
    const bool carAhead = roomInLane_ < lookAhead_;
    if (carAhead && hornUntil_ <= 0) hornUntil_ = now + kHornSeconds;
    const bool press = now < hornUntil_;
    if (!carAhead) hornUntil_ = 0;
    if (input_->useKeyboard)
        engine().input().SetKey(Key::Space, press);
    else
        input_->Horn(press);
}

}  // namespace ls
