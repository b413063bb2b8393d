#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class AudioDevice;

/// Which of the output's master volumes a source answers to.
enum class AudioGroup { Effects, Music };

template <>
struct EnumNames<AudioGroup> {
    static constexpr std::array<std::string_view, 2> names{"Effects", "Music"};
};

/// A clip played over the main clip of a source, until it ends.
struct OneShot {
    AudioClipRef clip;
    float volumeScale = 1;
    /// Playback position in seconds.
    float time = 0;
    /// Tells one-shots apart while they come and go.
    uint32_t id = 0;
};

/// Plays a clip at the object's position. Playback follows unscaled time, so it goes on while the game is
/// slowed or stopped; it stands still while the source is paused or the engine's audio is paused. The
/// engine's audio device, when it has one, plays what this models: shown, enabled sources register with
/// it and leave it when they are disabled, hidden or removed.
class AudioSource : public Component {
    LS_COMPONENT(AudioSource)
  public:
    AudioClipRef clip;
    bool loop = false;
    /// Plays the clip whenever the source is shown or enabled.
    bool playOnAwake = true;
    /// Playback rate: 2 plays twice as fast and an octave up; negative plays backwards.
    float pitch = 1;
    /// 0 plays the same in both ears wherever the source is; 1 places it fully at its position.
    float spatialBlend = 0;
    /// Silences the source; playback still moves on.
    bool mute = false;
    /// The master volume of the device that scales this source (music or effects).
    AudioGroup group = AudioGroup::Effects;
    /// Distances in metres for the positional part of the sound: full volume up to minDistance, then
    /// falling as minDistance / distance, and no quieter beyond maxDistance.
    float minDistance = 1;
    float maxDistance = 500;
    /// When set, the stored float of this name becomes the volume whenever the source is shown or
    /// enabled: for a source no component looks after, like the ride's music ("MusicVolume").
    std::string storedVolume;

    float volume() const { return volume_; }
    /// Clamps to 0..1; NaN reads as 0.
    void SetVolume(float volume) { volume_ = volume > 0 ? std::min(volume, 1.0f) : 0.0f; }

    /// Plays the clip from its start (from its end when the pitch is negative), unpausing the source.
    void Play();
    /// Stops the clip and the one-shots.
    void Stop();
    /// Holds the clip and the one-shots where they are.
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    /// Plays `oneShot` once over whatever plays already, at `volumeScale` times the source's volume.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);

    /// The clip is playing and not paused; one-shots are not counted (see oneShots()).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    /// Playback position of the clip in seconds.
    float time() const { return time_; }
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    /// Play was called and the clip has neither ended nor been stopped; true while paused too.
    bool isStarted() const { return playing_; }
    /// Goes up at each Play, so the mixer can tell a restart from playback that went on.
    uint32_t playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;
    void EngineUpdate() override;

  private:
    friend class AudioDevice;

    float volume_ = 1;
    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    uint32_t playCount_ = 0;
    uint32_t nextOneShotId_ = 0;
    std::vector<OneShot> oneShots_;
    AudioDevice* device_ = nullptr;  // the device this source is registered with, while it is
    int deviceSlot_ = -1;            // its place in that device's list
};

}  // namespace ls
