/*
 * Drives two audio sources that Start adds to the bike's object: a looping engine and one-shot
 * gear clacks. Each frame the speed's place within the current gear's band is smoothed into
 * GearFactor, turned into Revs and then into the engine's pitch. Beside that, the GearChanging
 * routine compares the speed with the band's ends and moves currentGear, which shifts the band
 * that later frames work with. Start must come before Update, which uses the engine source it
 * makes.
 */
#include "rider/VehicleAudio.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(VehicleAudio) {
    constexpr FieldRange kPitch{0, 10};
    t.Field("EngineSound", &VehicleAudio::EngineSound)
        .Field("gearShiftClip", &VehicleAudio::gearShiftClip)
        .Field("horn", &VehicleAudio::horn)
        .Field("gearVolume", &VehicleAudio::gearVolume, FieldRange{0, 1})
        .Field("pitchMultiplier", &VehicleAudio::pitchMultiplier, kPitch)
        .Field("PitchMin", &VehicleAudio::PitchMin, kPitch)
        .Field("PitchMax", &VehicleAudio::PitchMax, kPitch)
        .Field("totalGears", &VehicleAudio::totalGears, FieldRange{1, 50})
        .Field("GearShiftDelay", &VehicleAudio::GearShiftDelay, FieldRange{0, 60, false, "s"})
        .Field("nextGearSpeed", &VehicleAudio::nextGearSpeed, FieldRange{0, 1e5, true, "km/h"});
}

namespace {
constexpr float kEngineVolumeBelowFx = 0.3f;
constexpr float kEngineSpatialBlend = 0.43f;
constexpr float kGearFactorRate = 5.0f;
constexpr double kGearCheckInterval = 0.01;
}  // namespace

void VehicleAudio::Start() {
    m_CarController = GetComponent<BikeController>();
    gearSource = &gameObject().AddComponent<AudioSource>();
    gearSource->loop = false;
    gearSource->playOnAwake = false;
    gearSource->SetVolume(gearVolume);
    engineSource = &gameObject().AddComponent<AudioSource>();
    engineSource->clip = EngineSound;
    engineSource->loop = true;
    ApplyStoredEngineVolume();
    engineSource->spatialBlend = kEngineSpatialBlend;
    engineSource->Play();
    StartRoutine("GearChanging", GearChanging());
}

void VehicleAudio::ApplyStoredEngineVolume() {
    // 0.4 with the seeded effects volume; below 0 is silence
    if (engineSource)
        engineSource->SetVolume(StoredSetting(engine().prefs(), keys::kFxVolume) - kEngineVolumeBelowFx);
}

void VehicleAudio::MuteEngine() {
    if (engineSource) engineSource->SetVolume(0.0f);
}

void VehicleAudio::StopEngine() {
    if (engineSource) engineSource->Stop();
}

void VehicleAudio::Update() {
    CalculateGearFactor();
    CalculateRevs();
    // The cap comes before pitchMultiplier, so the multiplier can take the pitch past PitchMax.
    // With the defaults, Revs of 0.5 give 0.7 + 0.5 = 1.2.
    engineSource->pitch = std::min(PitchMax, ULerp(PitchMin, PitchMax, Revs)) * pitchMultiplier;
}

float VehicleAudio::SpeedShare() const {
    const float speed = m_CarController ? m_CarController->currentSpeed : 0.0f;
    // Standing still with nextGearSpeed at 0 makes this 0 / 0, a NaN that would stay in GearFactor
    // from then on.
    const float share = std::fabs(speed / nextGearSpeed);
    // a template without a top speed puts every speed at the top
    return std::isnan(share) ? 0.0f : share;
}

float VehicleAudio::Gears() const {
    // At least 1, since the ends of the gear bands are divided by it.
    return static_cast<float>(std::max(totalGears, 1));
}

void VehicleAudio::CalculateGearFactor() {
    const float gears = Gears();
    // In gear 2 of 7 the band runs from 2/7 to 3/7 of 300 km/h, about 86 to 129, so 107 km/h aims
    // at about 0.5.
    const float target = InverseLerp(currentGear / gears, (currentGear + 1) / gears, SpeedShare());
    GearFactor = Lerp(GearFactor, target, kGearFactorRate * engine().time().deltaTime);
}

void VehicleAudio::CalculateRevs() {
    // a second smoothing step of the gear factor each frame
    CalculateGearFactor();
    // Higher gears start from higher revs: gear 0 from 0, gear 2 of 7 from 1 - (5/7)^2, about
    // 0.49.
    const float lowest = CurveFactor(currentGear / Gears());
    Revs = ULerp(lowest, 1.0f, GearFactor);
}

void VehicleAudio::ChangeGear() {
    if (!gearShiftClip) return;
    gearSource->clip = gearShiftClip;
    gearSource->Play();
}

Routine VehicleAudio::GearChanging() {
    for (;;) {
        co_await Wait(kGearCheckInterval);
        const float share = SpeedShare();
        const float gears = Gears();
        const float up = (currentGear + 1) / gears;
        const float down = currentGear / gears;
        if (currentGear >= 1 && share < down) {
            co_await NextFrame();
            --currentGear;
        } else if (share > up && currentGear < totalGears - 1) {
            ChangeGear();
            if (m_CarController) m_CarController->ChangeGearAnimation();
            // The gear rises only after the delay, so the pitch keeps to the old band until then,
            // and no other shift can begin meanwhile.
            co_await Wait(GearShiftDelay);
            ++currentGear;
        }
    }
}

}  // namespace ls
