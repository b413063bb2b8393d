/*
 * Pushes a traffic car forward through physics and shifts it between lanes by moving its position
 * directly. Start settles the speed, then starts two routines: one repeats the forward ray and
 * adjusts moveSpeed and drag, the other decides once whether to change lane. Update applies the
 * results each frame. SideMove acts as the lock on lane changes: a change clears it before waiting
 * and EndShift sets it again. The side sensors write canRight and canLeft, which can pause a shift
 * halfway.
 */
#include "traffic/TrafficCar.h"

#include <cmath>

#include "data/Catalog.h"
#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "rider/BikeController.h"
#include "traffic/TrafficCensus.h"
#include "traffic/TrafficTuning.h"

namespace ls {

LS_REGISTER_COMPONENT(TrafficCar) {
    t.Field("moveSpeed", &TrafficCar::moveSpeed)
        .Field("startSpeed", &TrafficCar::startSpeed)
        .Field("isActive", &TrafficCar::isActive)
        .Field("minForce", &TrafficCar::minForce)
        .Field("maxForce", &TrafficCar::maxForce)
        .Field("raycastSpot", &TrafficCar::raycastSpot)
        .Field("raycastLength", &TrafficCar::raycastLength)
        .Field("raycastUpdate", &TrafficCar::raycastUpdate)
        .Field("sideMovingRandomize", &TrafficCar::sideMovingRandomize)
        .Field("sideMoveAmount", &TrafficCar::sideMoveAmount)
        .Field("indicatorsOn", &TrafficCar::indicatorsOn)
        .Field("TrafficCarLineNo", &TrafficCar::TrafficCarLineNo)
        .Field("SideMove", &TrafficCar::SideMove);
}

// Paired with OnDestroy, so the census gets one removal for each car it was told about.
void TrafficCar::Awake() {
    TrafficCensus::CarCreated(engine());
}

void TrafficCar::OnDestroy() {
    TrafficCensus::CarRemoved(engine());
}

void TrafficCar::Start() {
    wayMode = engine().prefs().GetInt(keys::kWayId);
    indicatorsOn = IndicatorsOn::Off;
    canRight = canLeft = true;
    car = GetComponent<Rigidbody>();
    // Has to come before the draw below, since it may replace minForce and maxForce, and before
    // the lane routine, which waits by sideMovingRandomize.
    AiSpeedManage();
    moveSpeed = startSpeed = engine().random().Range(minForce, maxForce);
    StartRoutine("RayCast", RayCast());
    StartRoutine("AssignIndicator", AssignIndicator());
}

void TrafficCar::AiSpeedManage() {
    // the pace of the bike ridden, as the catalog gives it; a rider outside the catalog leaves the car's own
    GameObject* rider = engine().FindWithTag(tags::kPlayer);
    BikeController* bike = rider ? rider->GetComponent<BikeController>() : nullptr;
    const CatalogBike* entry = bike ? bike->CatalogEntry() : nullptr;
    // A missing rider, controller, catalog entry or pace leaves the car's own limits and delay
    // untouched.
    if (!entry || !entry->traffic) return;
    const TrafficPace& pace = *entry->traffic;
    minForce = pace.minForce;
    maxForce = pace.maxForce;
    sideMovingRandomize =
        static_cast<float>(engine().random().Range(pace.laneChangeDelayMin, pace.laneChangeDelayMax));
}

void TrafficCar::Update() {
    float dt = engine().time().deltaTime;
    // the blink clock runs while the car stands, so a stopped car's hazard lights blink
    indicatorTimer += dt;
    // A stopped car gets no push and no sideways step, though its routines keep running.
    if (!isActive) return;
    if (car) car->AddForce(car->transform().forward() * (moveSpeed * traffic::kPushScale * dt));
    ShiftSideways(dt);
}

// Steps along world x, measured from sideMoveTemp, the x where the shift began. From x = 2 with an
// amount of 10, a right shift goes on until x reaches 12, and the following call ends it; the last
// step may overshoot slightly. The step grows with the amount, so an unpaused shift takes about 1
// / kShiftRate seconds whatever the distance.
void TrafficCar::ShiftSideways(float dt) {
    Vec3 p = transform().position();
    float step = sideMoveAmount * dt * traffic::kShiftRate;
    // a shift towards a blocked side pauses where it is
    if (moveRight && canRight) {
        if (p.x < sideMoveTemp + sideMoveAmount)
            transform().SetPosition({p.x + step, p.y, p.z});
        else
            EndShift();
    } else if (moveLeft && canLeft) {
        if (p.x > sideMoveTemp - sideMoveAmount)
            transform().SetPosition({p.x - step, p.y, p.z});
        else
            EndShift();
    }
}

// Setting SideMove makes the car ready for another change, such as one asked for by the horn.
void TrafficCar::EndShift() {
    indicatorsOn = IndicatorsOn::Off;
    SideMove = true;
    moveRight = moveLeft = false;
}

void TrafficCar::StopAICar() {
    isActive = false;
    indicatorsOn = IndicatorsOn::All;
    // A single push, using moveSpeed as the ray last left it; with isActive cleared, Update adds
    // no more.
    if (car)
        car->AddForce(car->transform().forward() *
                      (moveSpeed * traffic::kStopPushScale * engine().time().deltaTime));
}

void TrafficCar::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider || !collision.collider->gameObject().CompareTag(tags::kTrafficCar)) return;
    // A car touching several others before its removal takes effect is counted once, by way of the
    // pending check.
    if (!gameObject().destroyPending()) TrafficCensus::CarCollided(engine());
    engine().Destroy(&gameObject());
}

// ---- the forward ray ----

Routine TrafficCar::RayCast() {
    co_await Wait(raycastUpdate);
    for (;;) {
        CastRay(engine().time().deltaTime);
        co_await Wait(raycastUpdate);
    }
}

void TrafficCar::CastRay(float dt) {
    float dragTarget = traffic::kCruiseDrag;
    RaycastHit hit;
    if (raycastSpot &&
        engine().physics().Raycast(raycastSpot->position(), raycastSpot->forward(), raycastLength, hit)) {
        hitInfo = hit;
        _brakeInput = true;
        // Moving the deadline is enough while the routine is already running; it is started only
        // when no earlier hit has left one waiting.
        brakeLightOffAt_ = engine().time().time + traffic::kBrakeLightHold;
        if (!IsRoutineRunning("brakeLightOff")) StartRoutine("brakeLightOff", brakeLightOff());
        rayColor = Color::Red();
        // the obstacle's origin, not the hit point
        float d = hit.gameObject
                      ? Vec3::Distance(raycastSpot->position(), hit.gameObject->transform().position())
                      : hit.distance;
        // The distance itself serves as the target speed, so the car slows more the nearer the
        // obstacle is. With a speed of 40, a distance of 10 and a blend factor of 0.1, the new
        // speed is 37.
        moveSpeed = Lerp(moveSpeed, d, traffic::kRayEaseRate * dt);
        dragTarget = traffic::kBrakeDrag;
    } else {
        rayColor = Color::Green();
        // Speed returns to the cruising value at once, while the drag below eases back over
        // several casts.
        moveSpeed = startSpeed;
    }
    if (car) car->drag = Lerp(car->drag, dragTarget, traffic::kRayEaseRate * dt);
}

// Sleeps until the deadline, then looks again in case a hit has moved it. Hits at 10 s and 12 s
// set it to 13 and then 15: the routine wakes at 13, finds 2 s left and waits once more. The small
// threshold keeps a rounding remainder from causing another wait.
Routine TrafficCar::brakeLightOff() {
    // one routine serves every hit: each hit moves the moment the lamps go out to 3 s after it
    for (double left; (left = brakeLightOffAt_ - engine().time().time) > 1e-6;) co_await Wait(left);
    _brakeInput = false;
}

// ---- lane changes ----

Routine TrafficCar::AssignIndicator() {
    co_await Wait(traffic::kDecisionDelay);
    Random& random = engine().random();
    const int lane = TrafficCarLineNo;
    // In this mode a change swaps lanes 2 and 3, so a car never crosses into lanes 0 and 1 by this
    // draw.
    if (wayMode == 1) {
        // the oncoming lanes 0 and 1 keep their lane
        if (lane == 3 && random.Range(1, 19) == 5) StartRoutine("AI_StateLeft", AI_StateLeft());
        if (lane == 2 && random.Range(1, 19) == 14) StartRoutine("AI_StateRight", AI_StateRight());
        co_return;
    }
    // Lane numbers rise to the right, so the outer lanes 3 and 0 each have one way to go. The
    // lanes between can go either way and leave the choice to AI_State.
    if (lane == 3) {
        if (random.Range(1, 19) == 5) StartRoutine("AI_StateLeft", AI_StateLeft());
    } else if (lane == 0) {
        if (random.Range(1, 19) == 14) StartRoutine("AI_StateRight", AI_StateRight());
    } else {
        int n = random.Range(1, 49);
        if (n == 6 || n == 19 || n == 31 || n == 44) StartRoutine("AI_State", AI_State());
    }
}

Routine TrafficCar::AI_StateRight() {
    return RandomChange(Side::Right);
}
Routine TrafficCar::AI_StateLeft() {
    return RandomChange(Side::Left);
}
Routine TrafficCar::AI_StateRightHorn() {
    return HornChange(Side::Right);
}
Routine TrafficCar::AI_StateLeftHorn() {
    return HornChange(Side::Left);
}

TrafficCar::IndicatorsOn TrafficCar::IndicatorFor(Side side) {
    return side == Side::Right ? IndicatorsOn::Right : IndicatorsOn::Left;
}

// SideMove is cleared before the first wait, so a horn request during the delay ends without
// effect. The two waits add up to sideMovingRandomize: the signal time is taken off the first and
// spent with the indicator on. The side is not tested here; if it is blocked, ShiftSideways holds
// the car until it clears.
Routine TrafficCar::RandomChange(Side side) {
    if (!SideMove) co_return;
    SideMove = false;
    co_await Wait(sideMovingRandomize - traffic::kSignalSeconds);
    indicatorsOn = IndicatorFor(side);
    co_await Wait(traffic::kSignalSeconds);
    BeginShift(side);
}

// Differs from the random change in having no delay before the signal, so the car answers the horn
// promptly.
Routine TrafficCar::HornChange(Side side) {
    if (!SideMove) co_return;
    SideMove = false;
    indicatorsOn = IndicatorFor(side);
    co_await Wait(traffic::kHornSignalSeconds);
    BeginShift(side);
}

Routine TrafficCar::AI_State() {
    if (!SideMove) co_return;
    SideMove = false;
    co_await Wait(sideMovingRandomize - traffic::kSignalSeconds);
    // 1 (2 in 7) prefers the left side, 0 (5 in 7) the right
    bool prefersLeft = static_cast<int>(std::floor(engine().random().Range(0.0f, 1.4f))) == 1;
    Side preferred = prefersLeft ? Side::Left : Side::Right;
    Side other = prefersLeft ? Side::Right : Side::Left;
    auto isFree = [this](Side s) { return s == Side::Right ? canRight : canLeft; };
    Side chosen = preferred;
    for (;;) {
        // The preferred side is tested first on each pass, so it wins when both sides are free.
        if (isFree(preferred)) break;
        if (isFree(other)) {
            chosen = other;
            break;
        }
        // both sides blocked: ready again, so the horn can still move it, and another look later
        moveRight = moveLeft = false;
        SideMove = true;
        co_await Wait(traffic::kBlockedRetrySeconds);
        if (!SideMove) co_return;  // the horn moved it meanwhile
        SideMove = false;
    }
    // The choice is fixed from here on. Should that side become blocked during the signal, the
    // shift begins but pauses in ShiftSideways.
    indicatorsOn = IndicatorFor(chosen);
    co_await Wait(traffic::kSignalSeconds);
    BeginShift(chosen);
}

// The lane number changes as the shift starts, not when it ends: a car leaving lane 2 to the right
// counts as lane 3 at once. The flags set here are what make Update move it.
void TrafficCar::BeginShift(Side side) {
    TrafficCarLineNo += side == Side::Right ? 1 : -1;
    moveRight = side == Side::Right;
    moveLeft = side == Side::Left;
    sideMoveTemp = transform().position().x;
}

}  // namespace ls
