#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"
#include "platform/physics/Physics.h"

namespace ls {

class Rigidbody;

/// Drives one traffic car: a rigid body pushed along its own forward axis at a cruising push drawn
/// from the rider's bike, slowed by a forward ray behind an obstacle, with one random lane change in
/// its life and a quick one when the rider's horn asks. It removes itself when it touches another
/// traffic car; the crash logic stops it with its hazard lights on.
class TrafficCar : public Component {
    LS_COMPONENT(TrafficCar)
  public:
    enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    float moveSpeed = 0.0f;
    float startSpeed = 0.0f;
    bool isActive = false;
    float minForce = 0.0f;
    float maxForce = 0.0f;
    Ref<Transform> raycastSpot;
    float raycastLength = 30.0f;
    float raycastUpdate = 0.0f;
    float sideMovingRandomize = 7.0f;
    float sideMoveAmount = 10.0f;
    float sideMoveTemp = 0.0f;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    float indicatorTimer = 0.0f;
    bool _brakeInput = false;
    int TrafficCarLineNo = 0;
    bool SideMove = true;
    bool canRight = true;
    bool canLeft = true;
    bool moveRight = false;
    bool moveLeft = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    /// The rider crashed into this car: no more push, hazard lights, one last shove forward.
    void StopAICar();
    /// Picks the cruising row of the rider's bike.
    void AiSpeedManage();

    // Lane changes. Each goes on only while the car is ready (SideMove) and clears that first, so two
    // never run at once. The horn ones are public: the rider's horn starts them.
    Routine AI_StateRight();
    Routine AI_StateLeft();
    Routine AI_StateRightHorn();
    Routine AI_StateLeftHorn();
    Routine AI_State();

  private:
    enum class Side { Right, Left };

    Routine RayCast();
    Routine AssignIndicator();
    Routine brakeLightOff();

    void CastRay(float dt);
    void ShiftSideways(float dt);
    void EndShift();
    Routine RandomChange(Side side);
    Routine HornChange(Side side);
    void BeginShift(Side side);
    static IndicatorsOn IndicatorFor(Side side);

    Rigidbody* car = nullptr;
    int wayMode = 0;
    RaycastHit hitInfo;
    Color rayColor = Color::Green();
    double brakeLightOffAt_ = 0;  // scaled time at which the brake lamps go out, unless hit again
};

template <>
struct EnumNames<TrafficCar::IndicatorsOn> {
    static constexpr std::array<std::string_view, 4> names{"Off", "Right", "Left", "All"};
};

}  // namespace ls
