#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ls {

class AudioSource;
class BikeController;

/// The engine's sound: a looping engine clip whose pitch follows simulated revs, and seven gears that
/// follow the bike's speed, each upshift with its clack and the hand's gesture. Holds the horn's clip.
class VehicleAudio : public Component {
    LS_COMPONENT(VehicleAudio)
  public:
    AudioClipRef EngineSound;
    /// Made at start; the ride's end and the crash logic change the engine's volume or stop it.
    AudioSource* gearSource = nullptr;
    AudioSource* engineSource = nullptr;
    AudioClipRef gearShiftClip;
    AudioClipRef horn;
    float gearVolume = 1.0f;
    float pitchMultiplier = 1.0f;
    float PitchMin = 0.7f;
    float PitchMax = 1.7f;
    int totalGears = 7;
    float GearShiftDelay = 0.3f;
    float nextGearSpeed = 300.0f;

    /// Plays the gear change's clip from its start, if there is one.
    void ChangeGear();
    /// Sets the engine's volume from the stored effects volume ("FXVolume" less 0.3), as at the start;
    /// the crash logic and the pause menu silence it and give it back so.
    void ApplyStoredEngineVolume();
    /// Silences the engine; it goes on running.
    void MuteEngine();
    /// Stops the engine's sound for the rest of the ride: a later volume change brings nothing back.
    void StopEngine();

    static float CurveFactor(float factor) { return 1.0f - (1.0f - factor) * (1.0f - factor); }
    /// Linear interpolation that is not clamped.
    static float ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

    int gear() const { return currentGear; }
    float revs() const { return Revs; }

    void Start() override;
    void Update() override;

  private:
    Routine GearChanging();
    void CalculateGearFactor();
    void CalculateRevs();
    float SpeedShare() const;
    float Gears() const;

    BikeController* m_CarController = nullptr;
    int currentGear = 0;
    float GearFactor = 0.0f;
    float Revs = 0.0f;
};

}  // namespace ls
