/*
 * Turns throttle, brake and steering state into the bike's motion and keeps the ride's speed,
 * distance, score and bonus times. FixedUpdate measures currentSpeed from the distance covered,
 * and Update reads it each frame for the labels and bonus stretches before pushing the body
 * forward, shifting it sideways and adjusting speedFactor, the throttle's share of the drive.
 * Routines run beside this: one scores points at a rate set by speedFactor, one probes the road
 * ahead. Start must fix moveSpeed before copying it to moveSpeedTemp, the base that the throttle
 * limits are measured against.
 */
#include "rider/BikeController.h"

#include <cmath>
#include <limits>

#include "data/Catalog.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "ride/GameManager.h"
#include "rider/InputSystem.h"

namespace ls {

namespace {
// the drive force in newtons: the bikes use about 2e5; a file beyond this is a slip of the keyboard
constexpr FieldRange kDriveForceRange{0, 1e7, false, "N"};
}  // namespace

LS_REGISTER_COMPONENT(BikeController) {
    t.Field("steerSpeed", &BikeController::steerSpeed)
        .Field("distanceFromRoad", &BikeController::distanceFromRoad)
        .Field("speedFactor", &BikeController::speedFactor)
        .Field("COM", &BikeController::COM)
        .Field("steerInput", &BikeController::steerInput)
        .Field("Boost", &BikeController::Boost)
        .Field("moveSpeed", &BikeController::moveSpeed, kDriveForceRange)
        .Field("carBody", &BikeController::carBody)
        .Field("leanValue", &BikeController::leanValue)
        .Field("leanSpeed", &BikeController::leanSpeed)
        .Field("speedText", &BikeController::speedText)
        .Field("handANim", &BikeController::handANim)
        .Field("animDelay", &BikeController::animDelay)
        .Field("animSpeed", &BikeController::animSpeed)
        .Field("parentCar", &BikeController::parentCar)
        .Field("raycastSpot", &BikeController::raycastSpot)
        .Field("raycastLength", &BikeController::raycastLength)
        .Field("raycastUpdate", &BikeController::raycastUpdate)
        .Field("rayColor", &BikeController::rayColor)
        .Field("catalogBike", &BikeController::catalogBike);
}

namespace {
constexpr float kRoadEdge = 19.5f;
constexpr const char* kThrottleClip = "Throttle";
}  // namespace

// Rounds down: 87.9 gives "87 KMH". WriteLabels cuts the last three characters for the bike's own
// display, so the unit must stay three letters long.
std::string BikeController::SpeedLabel(float speed) {
    return std::to_string(WholeNumber<long long>(std::floor(speed))) + " KMH";
}

// Metres below a kilometre, hundredths above, cut off rather than rounded: 999.9 gives "0.999 KM",
// 1239 gives "1.23 KM". Negative distances show as zero.
std::string BikeController::DistanceLabel(float metres) {
    const long long d = std::max(0LL, WholeNumber<long long>(std::floor(metres)));
    if (d < 1000) return "0." + ZeroPadded(d, 3) + " KM";
    return std::to_string(d / 1000) + "." + ZeroPadded(d / 10 % 100, 2) + " KM";
}

void BikeController::Start() {
    PrefStore& prefs = engine().prefs();
    wayMode = prefs.GetInt(keys::kWayId);
    lastPosition = transform().position();
    // the first physics step measures from here, not from the origin
    previous = lastPosition;
    // the scene's mode: the input system applies the stored one only after this
    if (InputSystem::SceneSteerMode(engine()) != SteerMode::Accelerometer) {
        // Steer scales the lean by the size of accelInput, so without tilt steering the body leans
        // by the full leanValue.
        accelInput = 1.0f;
        isAccel = false;
    } else {
        isAccel = true;
    }
    steerSpeed = StoredSetting(prefs, keys::kSteerSpeed);
    if (handANim)
        if (AnimationState* throttle = handANim->State(kThrottleClip)) throttle->speed = animSpeed;
    mainCamera = MakeRef(Camera::Main(engine()));
    rigid = GetComponent<Rigidbody>();
    if (rigid && COM) rigid->SetCenterOfMass(COM->localPosition());
    StartRoutine("RayCast", RayCast());
    rotationTemp = transform().rotation();
    manager = MakeRef(engine().FindObjectOfType<GameManager>());
    // Before the copy to moveSpeedTemp and before scoring starts: both must see the catalog's
    // drive, not the scene's.
    AiSpeedManage();
    moveSpeedTemp = moveSpeed;
    StartScoreIncrement();
}

void BikeController::AiSpeedManage() {
    if (const CatalogBike* entry = CatalogEntry(); entry && entry->drive) moveSpeed = *entry->drive;
}

// A negative catalogBike means the bike has no entry, and moveSpeed keeps its own value. The
// catalog is fetched on first use and kept.
const CatalogBike* BikeController::CatalogEntry() {
    if (catalogBike < 0) return nullptr;
    if (!catalog_) catalog_ = Catalog::OfOrEmpty(engine().content());
    return catalog_->Bike(catalogBike);
}

// Only movement along z counts, so steering across the road adds no speed, and the result is never
// negative. Covering 2 units in a 0.02 second step reads as 100.
void BikeController::FixedUpdate() {
    Vec3 position = transform().position();
    currentSpeed = std::fabs(position.z - previous.z) / engine().time().fixedDeltaTime;
    previous = position;
}

void BikeController::Update() {
    float dt = engine().time().deltaTime;
    Vec3 position = transform().position();
    // Measured before this frame's height and steering corrections, which therefore count in the
    // next frame's distance.
    distanceTravelled += Vec3::Distance(position, lastPosition);
    lastPosition = position;
    TrackOncomingLane(dt);
    if (isAccel) accelInput = engine().input().acceleration.x;
    HoldHeight();
    WriteLabels();
    ApplyDriveForce(dt);
    if (steerInput != 0.0f) Steer(dt);
    // collisions and forces never turn the bike
    transform().SetRotation(rotationTemp);
    // Runs after Steer, so a held turn settles where the added lean and the pull back to upright
    // balance.
    if (!isWheelie) Straighten(dt);
    ThrottleAndBrake(dt);
    TrackHighSpeed(dt);
}

void BikeController::TrackOncomingLane(float dt) {
    bool oncoming = wayMode == 1 && currentSpeed > 60.0f && transform().position().x < -0.5f;
    // The stretch is ended only once its icon has been shown, which takes a full second. Shorter
    // spells are not reset: 0.4 seconds and a later 0.6 add up to one.
    if (oncoming)
        CountStretch(OncomingStretch(), dt);
    else if (wrongAnimOut)
        StartRoutine("callZeroTimeOppositeSide", callZeroTimeOppositeSide());
}

BikeController::BonusStretch BikeController::HighSpeedStretch() {
    return {timeTotal,
            grandTimeTotal,
            speedAnimIn,
            speedAnimOut,
            manager ? manager->total100OverTime.get() : nullptr,
            manager ? manager->SecondIconAnim.get() : nullptr};
}

BikeController::BonusStretch BikeController::OncomingStretch() {
    return {timeTotalOppositeSide,
            grandTimeTotalOppositeSide,
            wrongAnimIn,
            wrongAnimOut,
            manager ? manager->OppositeSide.get() : nullptr,
            manager ? manager->OppositeAnim.get() : nullptr};
}

// Works on the bike's own counters through the stretch, so one function serves both bonuses. The
// ride total keeps growing across stretches; EndStretch clears only the current seconds.
// iconMayEnter makes the icon slide in once per stretch, until EndStretch allows it again.
void BikeController::CountStretch(BonusStretch stretch, float dt) {
    stretch.seconds += dt;
    stretch.rideTotal += dt;
    if (stretch.label) stretch.label->SetText(FormatGrouped(stretch.seconds, 1) + "s");
    if (stretch.iconMayEnter && stretch.seconds >= 1.0f) {
        if (stretch.icon) stretch.icon->Play("IconSlideFor");
        stretch.iconMayEnter = false;
        stretch.iconShown = true;
    }
}

void BikeController::EndStretch(BonusStretch stretch) {
    stretch.seconds = 0;
    stretch.iconMayEnter = true;
    stretch.iconShown = false;
    if (stretch.label) stretch.label->SetText("0s");
    if (stretch.icon) stretch.icon->Play("IconSlideRev");
}

void BikeController::HoldHeight() {
    Vec3 p = transform().position();
    if (p.y != distanceFromRoad) transform().SetPosition({p.x, distanceFromRoad, p.z});
}

void BikeController::WriteLabels() {
    std::string speed = SpeedLabel(currentSpeed);
    if (manager && manager->currentSpeedText) manager->currentSpeedText->SetText(speed);
    if (speedText) speedText->SetText(speed.substr(0, speed.size() - 3) + "KM ");
    if (manager && manager->distanceText) manager->distanceText->SetText(DistanceLabel(distanceTravelled));
}

void BikeController::ApplyDriveForce(float dt) {
    if (!rigid) return;
    Vec3 forward = transform().forward();
    if (Boost)
        rigid->AddForce(forward * (moveSpeedTemp * 2.0f * dt));
    else
        rigid->AddForce(forward * ((moveSpeed + speedFactor) * dt * 10.0f));
}

void BikeController::Steer(float dt) {
    Vec3 p0 = transform().position();
    if (!isWheelie && carBody) {
        float lean = leanValue * std::fabs(accelInput);
        carBody->Rotate({0, 0, steerInput > 0 ? -lean : lean});
    }
    // The smoothing time grows with dt just as the offset does, so the sideways speed hardly
    // depends on the frame rate: it settles near 32 units a second per unit of steerInput. The
    // autopilot's kLateralPerSteer relies on that figure, so changing 160 or 4.5 means changing it
    // too.
    Vec3 target{p0.x + 160.0f * dt * steerInput, p0.y, p0.z};
    Vec3 moved = SmoothDamp(p0, target, velocity1, 4.5f * dt, dt);
    transform().SetPosition({std::clamp(moved.x, -kRoadEdge, kRoadEdge), p0.y, p0.z});
}

void BikeController::Straighten(float dt) {
    if (!carBody || !parentCar) return;
    carBody->SetRotation(Quat::Nlerp(carBody->rotation(), parentCar->rotation(), leanSpeed * dt));
}

// Throttle wins when both controls are held. With moveSpeedTemp at 200000, speedFactor climbs from
// 0 to its limit of 2000000 in about 6.7 seconds; braking brings it back to 200000 in 0.6 seconds,
// coasting in about 33. Each limit is tested before the step, so the value can pass it by one
// frame's change.
void BikeController::ThrottleAndBrake(float dt) {
    if (isThrottle) {
        if (speedFactor < 10.0f * moveSpeedTemp) speedFactor += 300000.0f * dt;
        if (handANim)
            if (AnimationState* throttle = handANim->State(kThrottleClip))
                throttle->wrapMode = WrapMode::ClampForever;
        CrossFadeThrottle();
    } else if (isBrake) {
        if (speedFactor > moveSpeedTemp) speedFactor -= 3000000.0f * dt;
    } else if (speedFactor > moveSpeedTemp) {
        speedFactor -= 54982.0f * dt;
    }
}

void BikeController::CrossFadeThrottle() {
    if (handANim) handANim->CrossFade(kThrottleClip, 0.3f);
}

void BikeController::TrackHighSpeed(float dt) {
    if (currentSpeed > 100.0f)
        CountStretch(HighSpeedStretch(), dt);
    else if (speedAnimOut)
        StartRoutine("callZeroTimeTotal", callZeroTimeTotal());
}

// Speed is tested again a frame later, so a dip below 100 that has already recovered does not end
// the stretch.
Routine BikeController::callZeroTimeTotal() {
    co_await NextFrame();
    if (currentSpeed < 100.0f) EndStretch(HighSpeedStretch());
}

Routine BikeController::callZeroTimeOppositeSide() {
    co_await NextFrame();
    EndStretch(OncomingStretch());
}

void BikeController::StartScoreIncrement() {
    // Two scoring loops at once would count points twice.
    StopRoutine("ScoreIncrement");
    StartRoutine("ScoreIncrement", ScoreIncrement());
}

// To be called after the bike has been moved to a new place: otherwise the jump would count as
// distance ridden and read as a burst of speed.
void BikeController::Placed() {
    previous = lastPosition = transform().position();
}

Routine BikeController::ScoreIncrement() {
    co_await NextFrame();
    co_await NextFrame();
    for (;;) {
        if (currentSpeed < 35.0f) {
            co_await NextFrame();
            continue;
        }
        if (speedFactor > 0.0f) {
            // With moveSpeed at 200000, a speedFactor of 200000 waits 0.25 seconds and 2000000
            // waits 0.025. The wait is fixed when it begins, so a throttle change takes effect
            // from the next point.
            co_await Wait(moveSpeed / (4.0f * speedFactor));
        } else {
            // before the first throttle and after a respawn the interval has no finite value: the
            // point comes as the drive builds up again, at the rate of each frame's drive
            for (float due = 0.0f; due < 1.0f;) {
                co_await NextFrame();
                const float dt = engine().time().deltaTime;
                // On a frozen frame an infinite rate times zero is not a number, which would end
                // the loop and give a point during a pause.
                if (dt > 0.0f) due += PointsPerSecond() * dt;
            }
        }
        // Added as a double, so the sum cannot overflow an int before it is converted.
        currentScore = WholeNumber<int>(static_cast<double>(currentScore) + (currentSpeed > 100.0f ? 2 : 1));
        if (manager && manager->scoreText) manager->scoreText->SetText(std::to_string(currentScore));
        co_await NextFrame();
    }
}

// The inverse of ScoreIncrement's wait. A moveSpeed of zero gives infinity, matching a wait of no
// length; the negated comparisons also catch values that are not numbers.
float BikeController::PointsPerSecond() const {
    if (!(speedFactor > 0.0f)) return 0.0f;
    if (!(moveSpeed > 0.0f)) return std::numeric_limits<float>::infinity();
    return 4.0f * speedFactor / moveSpeed;
}

Routine BikeController::RayCast() {
    for (;;) {
        // Waiting comes first so that the loop still yields when there is no raycastSpot.
        co_await Wait(raycastUpdate);
        if (!raycastSpot) continue;
        RaycastHit hit;
        if (engine().physics().Raycast(raycastSpot->position(), raycastSpot->forward(), raycastLength, hit)) {
            hitInfo = hit;
            rayColor = Color::Red();
        } else {
            // hitInfo keeps the last hit after a miss, so readers must check for red first, as the
            // autopilot's horn does.
            rayColor = Color::Green();
        }
    }
}

void BikeController::ChangeGearAnimation() {
    // An older run still waiting would restore the forward speed in the middle of the new gear
    // change.
    StopRoutine("ChangeAnim");
    StartRoutine("ChangeAnim", ChangeAnim());
}

Routine BikeController::ChangeAnim() {
    if (AnimationState* throttle = handANim ? handANim->State(kThrottleClip) : nullptr) {
        throttle->wrapMode = WrapMode::ClampForever;
        // Runs the throttle clip backwards at double speed for animDelay seconds. Both speeds are
        // derived from animSpeed, not from the current speed, so interrupted changes do not build
        // up.
        throttle->speed = -2.0f * animSpeed;
    }
    CrossFadeThrottle();
    co_await Wait(animDelay);
    if (AnimationState* throttle = handANim ? handANim->State(kThrottleClip) : nullptr) {
        throttle->wrapMode = WrapMode::Once;
        throttle->speed = animSpeed;
    }
    CrossFadeThrottle();
}

void BikeController::CameraFOV() {
    if (!mainCamera) return;
    float dt = engine().time().deltaTime;
    float& fov = mainCamera->fieldOfView;
    // Widens ten times more slowly than it returns: at a dt of 0.02, boosting from 60 adds 0.014,
    // while going back from 67 takes off 0.14.
    fov = Boost ? Lerp(fov, 67.0f, 0.1f * dt) : Lerp(fov, 60.0f, dt);
}

}  // namespace ls
