/*
 * Polls keys, stick and tilt each frame, takes calls from the on-screen controls, and writes the
 * results into the bike's steerInput, isThrottle and isBrake. StartUp must first find the bike and
 * its parts at the end of a frame; until then Update does nothing, and UpdateSettings has no bike
 * to reach. In Update steering comes first, then the throttle, then the remaining keys, which call
 * the same Brake, Horn and WheelieInput paths as the on-screen controls. The horn also reads the
 * bike's forward probe to pick the car it nudges.
 */
#include "rider/InputSystem.h"

#include "data/PlayerData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Light.h"
#include "ride/CollisionController.h"
#include "rider/BikeController.h"
#include "rider/CameraLean.h"
#include "rider/SteeringWheelLean.h"
#include "rider/VehicleAudio.h"
#include "rider/Wheelie.h"
#include "traffic/TrafficCar.h"

namespace ls {

// SWL and CL are not listed here: StartUp fills them from the bike.
LS_REGISTER_COMPONENT(InputSystem) {
    t.Field("hornLight", &InputSystem::hornLight)
        .Field("throttleMode", &InputSystem::throttleMode)
        .Field("steerMode", &InputSystem::steerMode)
        .Field("useKeyboard", &InputSystem::useKeyboard)
        .Field("throttleRight", &InputSystem::throttleRight)
        .Field("throttleSide", &InputSystem::throttleSide)
        .Field("steerButtons", &InputSystem::steerButtons)
        .Field("steeringWheel", &InputSystem::steeringWheel)
        .Field("controlsParent", &InputSystem::controlsParent)
        .Method("Steer", &InputSystem::Steer)
        .Method("SteerUp", &InputSystem::SteerUp)
        .Method("Throttle", &InputSystem::Throttle)
        .Method("Brake", &InputSystem::Brake)
        .Method("StartWheelie", &InputSystem::StartWheelie)
        .Method("Horn", &InputSystem::Horn)
        .Method("UpdateSettings", &InputSystem::UpdateSettings);
}

namespace {
constexpr float kHornLightOn = 15.0f;
// the horn lamp's place below the bike's root: first child, second, second, second, first
constexpr int kHornLightPath[] = {0, 1, 1, 1, 0};

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

SteerMode InputSystem::SceneSteerMode(Engine& engine) {
    const InputSystem* input = engine.FindObjectOfType<InputSystem>();
    return input ? input->steerMode : SteerMode::Buttons;
}

// With wayMode 1 a car stays within lanes 2 and 3: 2 goes right, 3 goes left. Otherwise the outer
// lanes move inward, and only the middle lanes take a number from random, so other calls leave its
// sequence untouched. A lane outside 0 to 3 gets None.
InputSystem::HornNudge InputSystem::HornNudgeFor(int wayMode, int lane, Random& random) {
    if (wayMode == 1) {
        // lanes 0 and 1 carry the oncoming traffic, which the horn leaves alone
        if (lane == 2) return HornNudge::Right;
        if (lane == 3) return HornNudge::Left;
        return HornNudge::None;
    }
    if (lane == 0) return HornNudge::Right;
    if (lane == 3) return HornNudge::Left;
    if (lane == 1 || lane == 2) return random.Range(1, 2) == 1 ? HornNudge::Right : HornNudge::Left;
    return HornNudge::None;
}

BikeController* InputSystem::bike() const {
    return bikeRider.get();
}

void InputSystem::Start() {
    StartRoutine("StartUp", StartUp());
}

Routine InputSystem::StartUp() {
    // by the end of the first frame the bike has been created and started
    co_await EndOfFrame();
    // Read once per scene start; NudgeCarAhead keeps using this value for the whole ride.
    wayMode = engine().prefs().GetInt(keys::kWayId);
    bikeRider = MakeRef(engine().FindObjectOfType<BikeController>());
    wheelie = MakeRef(engine().FindObjectOfType<Wheelie>());
    if (!bikeRider) Log::Warn("input system '", gameObject().Path(), "': the scene has no bike to ride");
    // The lamp, the horn clip and the lean components are all reached through bikeRider, so these
    // steps have to follow the search for it.
    FindHornLight();
    CreateHornSource();
    if (bikeRider) {
        SWL = MakeRef(bikeRider->GetComponent<SteeringWheelLean>());
        CL = MakeRef(bikeRider->GetComponent<CameraLean>());
    }
    started_ = true;
    // Comes last because it writes to the bike, SWL, CL and wheelie found above; run earlier, it
    // would skip them and their lean scales would stay unset.
    UpdateSettings();
}

void InputSystem::FindHornLight() {
    if (!bikeRider) return;
    Transform* t = &bikeRider->transform();
    for (int index : kHornLightPath) {
        // Checked at each level before GetChild, so a bike model with another hierarchy ends in a
        // warning and hornLight keeps the value it had.
        if (index >= t->childCount()) {
            Log::Warn("bike '", bikeRider->gameObject().Path(),
                      "' has no horn lamp at the children 0, 1, 1, 1, 0");
            return;
        }
        t = t->GetChild(index);
    }
    hornLight = MakeRef(t->gameObject().GetComponent<Light>());
    if (hornLight)
        hornLight->intensity = 0;
    else
        Log::Warn("bike '", bikeRider->gameObject().Path(), "': '", t->gameObject().Path(),
                  "' holds no horn lamp");
}

void InputSystem::CreateHornSource() {
    hornSource = &gameObject().AddComponent<AudioSource>();
    hornSource->loop = false;
    hornSource->playOnAwake = false;
    hornSource->spatialBlend = 0;
    // The volume is taken only here; UpdateSettings does not refresh it.
    hornSource->SetVolume(StoredSetting(engine().prefs(), keys::kFxVolume));
    if (bikeRider)
        if (const VehicleAudio* audio = bikeRider->GetComponent<VehicleAudio>())
            hornSource->clip = audio->horn;
}

void InputSystem::UpdateSettings() {
    PrefStore& prefs = engine().prefs();
    const int storedSteer = prefs.GetInt(keys::kSteerMode);
    // A stored number outside the enum leaves the current mode in place; the throttle mode below
    // likewise changes only for 0 or 1.
    if (storedSteer >= 0 && storedSteer < kSteerModeCount) steerMode = static_cast<SteerMode>(storedSteer);
    const int storedThrottle = prefs.GetInt(keys::kThrottleMode);
    if (storedThrottle == 0) throttleMode = ThrottleMode::Auto;
    if (storedThrottle == 1) {
        throttleMode = ThrottleMode::Manual;
        // Auto mode sets isThrottle every frame. Without this reset, switching to manual would
        // leave the bike accelerating with no control held.
        if (bikeRider) bikeRider->isThrottle = false;
    }
    if (useKeyboard) {
        // the lean scales stay as the last setup left them
        Show(controlsParent, false);
        return;
    }
    // a rider lying crashed gets its controls back at the respawn, not before
    Show(controlsParent, !RiderDown());
    const bool tilt = steerMode == SteerMode::Accelerometer;
    Show(steerButtons, steerMode == SteerMode::Buttons);
    Show(steeringWheel, steerMode == SteerMode::SteeringWheel);
    Show(throttleRight, !tilt);
    Show(throttleSide, tilt);
    SetLeanScales(tilt);
}

bool InputSystem::RiderDown() const {
    // Without a bike or a CollisionController the rider counts as up, so the controls are shown.
    const auto* crash = bikeRider ? bikeRider->GetComponent<CollisionController>() : nullptr;
    return crash && crash->isDead();
}

void InputSystem::SetLeanScales(bool tilt) {
    // in tilt steering each replaces the 0 by its own tilt reading on its next frame
    if (SWL) {
        SWL->isAccel = tilt;
        // Outside tilt steering these are fixed factors: 2 for the steering wheel, 1 for the
        // camera and the bike.
        SWL->accelInput = tilt ? 0.0f : 2.0f;
    }
    if (CL) {
        CL->isAccel = tilt;
        CL->accelInput = tilt ? 0.0f : 1.0f;
    }
    if (bikeRider) {
        bikeRider->isAccel = tilt;
        bikeRider->accelInput = tilt ? 0.0f : 1.0f;
    }
    if (wheelie) wheelie->SetTiltSteering(tilt);
}

void InputSystem::Update() {
    if (!started_ || !bikeRider) return;
    const float dt = engine().time().deltaTime;
    if (useKeyboard)
        SteerByKeys(dt);
    else
        SteerByTouch(dt);
    ThrottleStep();
    KeyedControls();
}

void InputSystem::SteerByKeys(float dt) {
    // Written every frame, so a centred axis gives 0 by itself and no SteerUp is needed. Full axis
    // with steerSpeed 30 and a 0.01 s frame gives 2 * 1 * 0.01 * 30 = 0.6.
    bikeRider->steerInput = 2.0f * engine().input().GetAxis(Axis::Horizontal) * dt * bikeRider->steerSpeed;
}

void InputSystem::SteerByTouch(float dt) {
    if (steerMode == SteerMode::Accelerometer) {
        const float tilt = engine().input().acceleration.x;
        bikeRider->steerInput = tilt == 0.0f ? 0.0f : 2.0f * tilt * dt * bikeRider->steerSpeed;
        return;
    }
    KeysAsControls(dt);
}

void InputSystem::KeysAsControls(float dt) {
    // beside the on-screen buttons and wheel, the steering keys and a gamepad's stick act as one more
    // steering control: they steer while moved and let go once back at rest
    const float axis = engine().input().GetAxis(Axis::Horizontal);
    if (axis != 0.0f) {
        bikeRider->steerInput = 2.0f * axis * dt * bikeRider->steerSpeed;
        keysSteering_ = true;
    } else if (keysSteering_) {
        // Done once, on the frame the axis returns to rest. Zeroing on every idle frame would wipe
        // out what Steer builds up from an on-screen control.
        SteerUp();
        keysSteering_ = false;
    }
}

void InputSystem::ThrottleStep() {
    if (throttleMode == ThrottleMode::Auto) {
        // Rewritten each frame, so a Throttle call in auto mode lasts only until the next Update.
        // KeyedControls runs after this step, so pressing S cuts the throttle one frame later,
        // though isBrake is set at once.
        bikeRider->isThrottle = !isBraking;
        return;
    }
    const Input& input = engine().input();
    if (input.GetKey(Key::W)) bikeRider->isThrottle = true;
    // Only the release edge clears the throttle; on other frames a value set through Throttle
    // stands.
    if (input.GetKeyUp(Key::W)) bikeRider->isThrottle = false;
}

// These keys work whether or not useKeyboard is set.
void InputSystem::KeyedControls() {
    const Input& input = engine().input();
    if (input.GetKey(Key::S)) Brake(true);
    // Acts on release alone, so an idle S key does not cancel a brake held on screen.
    if (input.GetKeyUp(Key::S)) Brake(false);
    if (input.GetKeyDown(Key::LeftShift) && wheelie) wheelie->WheelieInput();
    // held, the horn sounds again as soon as the clip has ended
    if (input.GetKey(Key::Space)) Horn(true);
    if (input.GetKeyUp(Key::Space)) Horn(false);
}

void InputSystem::Steer(float value) {
    // In tilt mode Update overwrites steerInput each frame, so a step made here would be lost.
    if (!bikeRider || steerMode == SteerMode::Accelerometer) return;
    const float step = 2.0f * engine().time().deltaTime * bikeRider->steerSpeed;
    // Covers a share of the remaining gap: with steerSpeed 30 and a 0.005 s frame, step is 0.3, so
    // from 0 towards 1 the input becomes 0.3, then 0.51.
    bikeRider->steerInput = Lerp(bikeRider->steerInput, value, step);
}

void InputSystem::SteerUp() {
    if (bikeRider) bikeRider->steerInput = 0;
}

void InputSystem::Throttle(bool state) {
    if (bikeRider) bikeRider->isThrottle = state;
}

void InputSystem::Brake(bool state) {
    if (bikeRider) bikeRider->isBrake = state;
    // Auto throttle reads this copy, so braking and accelerating exclude each other in that mode.
    isBraking = state;
}

void InputSystem::StartWheelie() {
    if (wheelie) wheelie->WheelieInput();
}

void InputSystem::Horn(bool state) {
    if (!hornSource) return;
    if (!state) {
        if (hornSource->isPlaying()) hornSource->Stop();
        if (hornLight) hornLight->intensity = 0;
        return;
    }
    // Horn(true) arrives every frame while Space is held. Returning here lets the clip play out
    // and limits the nudge to one per sounding. The lamp stays lit until Horn(false), even after
    // the clip has ended.
    if (hornSource->isPlaying()) return;
    hornSource->Play();
    if (hornLight) hornLight->intensity = kHornLightOn;
    NudgeCarAhead();
}

void InputSystem::NudgeCarAhead() {
    // only while the bike's forward probe last hit something: the hit's body, or its collider's object
    if (!bikeRider || !(bikeRider->rayColor == Color::Red())) return;
    GameObject* hit = bikeRider->hitInfo.gameObject.get();
    // The probe can hit things other than traffic, and the object it hit may be gone by now; both
    // end without a nudge.
    TrafficCar* car = hit ? hit->GetComponent<TrafficCar>() : nullptr;
    if (!car) return;
    switch (HornNudgeFor(wayMode, car->TrafficCarLineNo, engine().random())) {
        case HornNudge::Right:
            // Started on the car rather than on this component, so the routine belongs to the car
            // that changes lane.
            car->StartRoutine("AI_StateRightHorn", car->AI_StateRightHorn());
            break;
        case HornNudge::Left:
            car->StartRoutine("AI_StateLeftHorn", car->AI_StateLeftHorn());
            break;
        case HornNudge::None:
            break;
    }
}

}  // namespace ls
