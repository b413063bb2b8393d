/*
 * Plays clips by blending those that run into one pose each frame. Rebind ties every curve to a
 * channel, one per target and property, and the states hold indices into that shared list, so
 * binding has to come before sampling. Play, CrossFade and Stop change the states' flags, times
 * and weights without touching a transform. EngineUpdate then advances the states, Sample mixes
 * their values into the channels, and Apply writes the channels to the targets.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

namespace ls {

LS_REGISTER_COMPONENT(Animation) {
    t.Field("clips", &Animation::clips).Field("playAutomatically", &Animation::playAutomatically);
}

namespace {
// fmod keeps the sign of its input: -0.5 with period 2 gives -0.5, which is shifted to 1.5. A
// period of 0 would give NaN, so callers test the length first.
float PositiveMod(float value, float period) {
    float r = std::fmod(value, period);
    return r < 0 ? r + period : r;
}
}  // namespace

// States are matched to clips by index, so a clip replaced in place takes over the old state's
// time, weight and speed. Channels are rebuilt from nothing and every state gets new indices.
void Animation::Rebind() {
    // Shortening destroys the states at the tail, and pointers that State gave out for them
    // dangle. Growing adds null entries, which the loop fills.
    states_.resize(clips.size());
    channels_.clear();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AnimationClip& clip = clips[i];
        if (!states_[i]) {
            states_[i] = std::make_unique<AnimationState>();
            // Copied just for a new state, so a wrap mode that game code has set survives a
            // rebind.
            states_[i]->wrapMode = clip.wrapMode;
        }
        AnimationState& state = *states_[i];
        // Points into the storage of clips, so it goes stale when the vector reallocates.
        // EnsureBound compares the address for that reason.
        state.clip_ = &clip;
        // Curves skipped below keep -1, and Sample passes over them.
        state.channels_.assign(clip.curves.size(), -1);
        for (std::size_t c = 0; c < clip.curves.size(); ++c) {
            const AnimationCurve& curve = clip.curves[c];
            Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
            if (!target) {
                Log::Warn("animation '", clip.name, "' on '", gameObject().Path(), "': no child '",
                          curve.path, "'");
                continue;
            }
            RectTransform* rect = nullptr;
            if (curve.property == AnimatedProperty::UiOffset) {
                rect = target->gameObject().GetComponent<RectTransform>();
                if (!rect) {
                    Log::Warn("animation '", clip.name, "': '", target->gameObject().Path(),
                              "' has no RectTransform to move");
                    continue;
                }
            }
            // Clips that move the same property of the same target must share a channel, or the
            // last one applied would overwrite the others instead of blending with them.
            int index = -1;
            for (std::size_t k = 0; k < channels_.size(); ++k)
                if (channels_[k].transform.get() == target && channels_[k].property == curve.property)
                    index = static_cast<int>(k);
            if (index < 0) {
                index = static_cast<int>(channels_.size());
                Channel& channel = channels_.emplace_back();
                channel.transform = MakeRef(target);
                channel.rect = MakeRef(rect);
                channel.property = curve.property;
            }
            state.channels_[c] = index;
        }
    }
    boundClips_ = clips.data();
    boundCount_ = clips.size();
    bound_ = true;
}

// Notices a new count or moved storage. Editing a clip in place changes neither and needs a call
// to Rebind.
void Animation::EnsureBound() {
    if (!bound_ || boundClips_ != clips.data() || boundCount_ != clips.size()) Rebind();
}

// Binds first, so it also works before Start has run. With duplicate names the first clip is the
// one found.
AnimationState* Animation::State(std::string_view name) {
    EnsureBound();
    for (auto& state : states_)
        if (state->name() == name) return state.get();
    return nullptr;
}

// Leaves the weight to the caller: Play sets it to 1, CrossFade to 0.
void Animation::StartState(AnimationState& state) {
    state.enabled = true;
    state.time = state.speed < 0 ? state.length() : 0;
}

void Animation::StopState(AnimationState& state) {
    state.enabled = false;
    state.weight = 0;
    state.fadeRate_ = 0;
}

void Animation::WarnMissing(std::string_view name) {
    // callers ask every frame (a held throttle cross-fades each frame): one line per missing name
    if (std::find(warnedMissing_.begin(), warnedMissing_.end(), name) != warnedMissing_.end()) return;
    warnedMissing_.emplace_back(name);
    Log::Warn("animation on '", gameObject().Path(), "' has no clip '", name, "'",
              clips.empty() ? " (it has no clips)" : "");
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = State(name);
    if (!state) {
        WarnMissing(name);
        return false;
    }
    // Reached after the name check, so a request for an unknown clip leaves the playing ones
    // alone.
    for (auto& other : states_)
        if (other.get() != state) StopState(*other);
    if (!state->enabled) StartState(*state);
    state->weight = 1;
    // Ends a fade in progress, which would otherwise go on pulling the weight away from 1.
    state->fadeRate_ = 0;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
    if (fadeLength <= 0) return Play(name);
    AnimationState* state = State(name);
    if (!state) {
        WarnMissing(name);
        return false;
    }
    // fades move at a fixed rate from wherever the weights are, so a repeated call changes nothing
    float rate = 1.0f / fadeLength;
    // A clip that is still fading out is enabled, so it keeps its time and turns round from its
    // present weight. With a fadeLength of 0.2 the rate is 5 per second, and a weight of 0.4
    // reaches 1 after 0.12 seconds.
    if (!state->enabled) {
        StartState(*state);
        state->weight = 0;
    }
    state->fadeTarget_ = 1;
    state->fadeRate_ = state->weight < 1 ? rate : 0;
    for (auto& other : states_) {
        if (other.get() == state || !other->enabled) continue;
        // A clip faded in and replaced before the next update still has weight 0, so there is
        // nothing to fade out.
        if (other->weight <= 0) {
            StopState(*other);
            continue;
        }
        other->fadeTarget_ = 0;
        other->fadeRate_ = rate;
    }
    return true;
}

void Animation::Stop() {
    for (auto& state : states_) StopState(*state);
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = State(name)) StopState(*state);
}

// Being const it cannot bind, so it returns false for every name until the first bind.
bool Animation::IsPlaying(std::string_view name) const {
    // names come from the clips themselves: the states may not have seen a change to the clips yet
    for (std::size_t i = 0; i < clips.size() && i < states_.size(); ++i)
        if (clips[i].name == name) return states_[i]->enabled;
    return false;
}

// A clip that is fading out counts until its weight reaches 0.
bool Animation::isPlaying() const {
    for (auto& state : states_)
        if (state->enabled) return true;
    return false;
}

void Animation::Start() {
    EnsureBound();
    if (playAutomatically && !states_.empty()) Play(states_.front()->name());
}

void Animation::EngineUpdate() {
    EnsureBound();
    float dt = engine().time().deltaTime;
    // Zero marks a channel as unused this frame. Its old value stays but is not read: Sample
    // overwrites it on first use and Apply is skipped.
    for (Channel& channel : channels_) channel.weight = 0;
    for (auto& owned : states_) {
        AnimationState& state = *owned;
        if (!state.enabled) continue;
        if (state.fadeRate_ > 0) {
            float step = state.fadeRate_ * dt;
            float target = state.fadeTarget_;
            // Stopping exactly at the target, without overshoot, is what lets the equality test
            // below succeed.
            state.weight = state.weight < target ? std::min(state.weight + step, target)
                                                 : std::max(state.weight - step, target);
            if (state.weight == target) {
                state.fadeRate_ = 0;
                if (target <= 0) {
                    StopState(state);
                    continue;
                }
            }
        }

        float length = state.length();
        // Time moves before sampling, so a clip started at 0 first shows its pose at dt * speed.
        state.time += dt * state.speed;
        float clipTime = state.time;
        bool finished = false;
        switch (state.wrapMode) {
            case WrapMode::Once:
                // The end depends on the direction. The clamp then makes the last sample fall
                // exactly on the end pose, however long the frame was.
                finished = state.speed < 0 ? state.time <= 0 : state.time >= length;
                state.time = std::clamp(state.time, 0.0f, length);
                clipTime = state.time;
                break;
            case WrapMode::ClampForever:
                // the time is held too, so a clip turned round at its end moves at once
                state.time = std::clamp(state.time, 0.0f, length);
                clipTime = state.time;
                break;
            case WrapMode::Loop:
                state.time = length > 0 ? PositiveMod(state.time, length) : 0;
                clipTime = state.time;
                break;
            case WrapMode::PingPong:
                // One period is out and back. With length 2, a time of 3 samples the clip at 1,
                // and a time of 4 wraps to 0.
                state.time = length > 0 ? PositiveMod(state.time, 2 * length) : 0;
                clipTime = state.time <= length ? state.time : 2 * length - state.time;
                break;
        }
        // Has to come before StopState, which zeroes the weight that Sample reads.
        Sample(state, clipTime);
        // its last pose is already in the channels and is applied below
        if (finished) StopState(state);
    }
    for (Channel& channel : channels_)
        if (channel.weight > 0) Apply(channel);
}

// Adds one state to the channels its curves drive. For a position of 0 at weight 0.25 followed by
// 4 at weight 0.75, the second share is 0.75 / 1 and the result is 3, the weighted mean.
void Animation::Sample(AnimationState& state, float clipTime) {
    float w = state.weight;
    if (w <= 0) return;
    const auto& curves = state.clip_->curves;
    // a clip edited without Rebind may have more curves than were bound
    std::size_t count = std::min(curves.size(), state.channels_.size());
    for (std::size_t c = 0; c < count; ++c) {
        int index = state.channels_[c];
        if (index < 0) continue;
        Channel& channel = channels_[index];
        Vec3 value = curves[c].Evaluate(clipTime);
        // folding each state in by its share of the running total gives the weighted mean
        float share = w / (channel.weight + w);
        if (channel.property == AnimatedProperty::Rotation) {
            Quat q = Quat::Euler(value);
            // The first state of the frame replaces the value left from an earlier frame; later
            // ones blend with it.
            channel.rotation = channel.weight > 0 ? Quat::Nlerp(channel.rotation, q, share) : q;
        } else {
            channel.value = channel.weight > 0 ? Lerp(channel.value, value, share) : value;
        }
        channel.weight += w;
    }
}

// At a total weight of 0.5 the target moves half way from its current pose to the blended one. The
// current pose includes what earlier frames wrote, so a steady partial weight creeps towards the
// clip's pose unless something else resets it. A target that no longer resolves is skipped.
void Animation::Apply(Channel& channel) {
    // a total weight under 1 leaves the rest of the current pose in place
    float w = std::min(channel.weight, 1.0f);
    switch (channel.property) {
        case AnimatedProperty::Position:
            if (Transform* t = channel.transform.get())
                t->SetLocalPosition(w < 1 ? Lerp(t->localPosition(), channel.value, w) : channel.value);
            break;
        case AnimatedProperty::Rotation:
            if (Transform* t = channel.transform.get())
                t->SetLocalRotation(w < 1 ? Quat::Nlerp(t->localRotation(), channel.rotation, w)
                                          : channel.rotation);
            break;
        case AnimatedProperty::UiOffset:
            if (RectTransform* r = channel.rect.get()) {
                Vec2 target{channel.value.x, channel.value.y};
                Vec2 now = r->anchoredPosition();
                r->SetAnchoredPosition(
                    w < 1 ? Vec2{now.x + (target.x - now.x) * w, now.y + (target.y - now.y) * w} : target);
            }
            break;
    }
}

}  // namespace ls
