#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ls {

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
/// mixer reads clip, time(), volume(), pitch, spatialBlend, mute, the transform's position and
/// oneShots().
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
    /// Goes up at each Play, so the mixer can tell a restart from playback that went on.
    uint32_t playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override;
    void EngineUpdate() override;

  private:
    float volume_ = 1;
    float time_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    uint32_t playCount_ = 0;
    uint32_t nextOneShotId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace ls
