#pragma once

#include <array>
#include <string_view>

#include "data/PrefKeys.h"
#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class AudioSource;
class BikeController;
class CameraLean;
class Light;
class Random;
class SteeringWheelLean;
class Wheelie;

template <>
struct EnumNames<ThrottleMode> {
    static constexpr std::array<std::string_view, 2> names{"Auto", "Manual"};
};
template <>
struct EnumNames<SteerMode> {
    static constexpr std::array<std::string_view, 3> names{"Accelerometer", "Buttons", "SteeringWheel"};
};

/// Turns the player's controls into the bike's inputs: tilt, the on-screen steering buttons or wheel,
/// the throttle and brake controls, the keyboard and the gamepad; applies the stored steer and throttle
/// modes to the on-screen controls and the lean scales; and sounds the horn, which lights the bike's
/// lamp and nudges the traffic car ahead into another lane.
class InputSystem : public Component {
    LS_COMPONENT(InputSystem)
  public:
    Ref<Light> hornLight;
    ThrottleMode throttleMode = ThrottleMode::Auto;
    SteerMode steerMode = SteerMode::Accelerometer;
    bool useKeyboard = false;
    Ref<GameObject> throttleRight;
    Ref<GameObject> throttleSide;
    Ref<GameObject> steerButtons;
    Ref<GameObject> steeringWheel;
    Ref<GameObject> controlsParent;
    Ref<SteeringWheelLean> SWL;
    Ref<CameraLean> CL;

    /// The steer mode the scene's input system was given in the scene, which is what the bike and its
    /// visuals see when they start; steering buttons when the scene has none.
    static SteerMode SceneSteerMode(Engine& engine);

    /// Which lane change the horn asks of a car in `lane` (0 leftmost to 3 rightmost); the one-way
    /// road's middle lanes draw one at random.
    enum class HornNudge { None, Right, Left };
    static HornNudge HornNudgeFor(int wayMode, int lane, Random& random);

    // Operations of the on-screen controls.
    /// A steering control held at `value` (negative left): one step of steerInput towards it.
    void Steer(float value);
    void SteerUp();
    void Throttle(bool state);
    void Brake(bool state);
    void StartWheelie();
    void Horn(bool state);

    /// Reads the stored modes and sets up the on-screen controls and the lean scales.
    void UpdateSettings();

    /// The rider's bike, once the start-up routine has found it.
    BikeController* bike() const;

    void Start() override;
    void Update() override;

  private:
    Routine StartUp();
    void FindHornLight();
    void CreateHornSource();
    void SetLeanScales(bool tilt);
    bool RiderDown() const;
    void SteerByKeys(float dt);
    void SteerByTouch(float dt);
    void KeysAsControls(float dt);
    void ThrottleStep();
    void KeyedControls();
    void NudgeCarAhead();

    Ref<BikeController> bikeRider;
    Ref<Wheelie> wheelie;
    bool isBraking = false;
    AudioSource* hornSource = nullptr;
    int wayMode = 0;
    bool started_ = false;
    bool keysSteering_ = false;  // the steering keys or stick moved steerInput last frame
};

}  // namespace ls
