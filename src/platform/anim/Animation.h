#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace ls {

class RectTransform;

/// The playback of one clip of an Animation. Game code may set any public field, e.g. run a clip
/// backwards with `wrapMode = WrapMode::ClampForever; speed = -2;`.
class AnimationState {
  public:
    /// Clip seconds per second of scaled frame time; negative runs backwards.
    float speed = 1;
    /// Starts as the clip's own wrap mode.
    WrapMode wrapMode = WrapMode::Once;
    /// Position in the clip in seconds; under PingPong 0 to twice the length (out, then back).
    float time = 0;
    /// Share of this clip where several playing clips move the same property.
    float weight = 0;
    /// Playing.
    bool enabled = false;

    const AnimationClip& clip() const { return *clip_; }
    const std::string& name() const { return clip_->name; }
    float length() const { return clip_->length; }

  private:
    friend class Animation;

    const AnimationClip* clip_ = nullptr;
    float fadeRate_ = 0;  // weight per second towards fadeTarget_; 0 when not fading
    float fadeTarget_ = 1;
    std::vector<int> channels_;  // per curve, the channel it drives, or -1 when its target is missing
};

/// Plays the clips in `clips` on this object and its children. Clips are evaluated after the routines
/// each frame, with scaled time.
class Animation : public Component {
    LS_COMPONENT(Animation)
  public:
    std::vector<AnimationClip> clips;
    /// Plays the first clip at Start.
    bool playAutomatically = true;

    /// Plays the clip alone at full weight, stopping the others. A clip already playing keeps its time; a
    /// stopped one starts at its beginning, or at its end when its speed is negative. False for an
    /// unknown name.
    bool Play(std::string_view name);
    /// Fades the clip in over `fadeLength` seconds, starting it as Play would, and fades the others out,
    /// stopping each when its weight reaches 0. Calling it again while the fade runs continues the fade.
    bool CrossFade(std::string_view name, float fadeLength);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    /// Any clip playing.
    bool isPlaying() const;
    /// The state of the clip of that name, or null. Valid while `clips` is not shortened.
    AnimationState* State(std::string_view name);

    /// Finds the curves' targets again, after game code has changed the clips' curves or the children.
    /// A change in the number of clips is noticed without this.
    void Rebind();

    void Start() override;
    void EngineUpdate() override;

  private:
    // one animated property of one target, where the weighted states' values meet
    struct Channel {
        Ref<Transform> transform;
        Ref<RectTransform> rect;
        AnimatedProperty property = AnimatedProperty::Position;
        Vec3 value;
        Quat rotation;
        float weight = 0;
    };

    void EnsureBound();
    void StartState(AnimationState& state);
    static void StopState(AnimationState& state);
    void Sample(AnimationState& state, float clipTime);
    void Apply(Channel& channel);
    void WarnMissing(std::string_view name);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Channel> channels_;
    const AnimationClip* boundClips_ = nullptr;
    std::size_t boundCount_ = 0;
    bool bound_ = false;
    std::vector<std::string> warnedMissing_;  // clip names asked for and missing, said once each
};

}  // namespace ls
