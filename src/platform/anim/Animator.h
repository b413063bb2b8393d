#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class Animation;

/// Named switches of an Animator; in files an object of booleans, {"Dead": false}.
struct AnimatorParameters {
    std::vector<std::pair<std::string, bool>> values;

    bool* Find(std::string_view name);
    const bool* Find(std::string_view name) const;
};
void ReadValue(AnimatorParameters& parameters, const Json& j, LoadContext& ctx);

/// When `parameter` becomes `value`, cross-fade to `clip` over `fade` seconds.
/// In files {"parameter": "Dead", "value": true, "clip": "Fall", "fade": 0.2}; value and fade optional.
struct AnimatorTransition {
    std::string parameter;
    bool value = true;
    std::string clip;
    float fade = 0.2f;
};
void ReadValue(AnimatorTransition& transition, const Json& j, LoadContext& ctx);

/// Drives the Animation of the same object from named switches that game code sets.
class Animator : public Component {
    LS_COMPONENT(Animator)
  public:
    AnimatorParameters parameters;
    std::vector<AnimatorTransition> transitions;

    /// Sets a switch, adding it when new. When its value changes, the transitions waiting for the new
    /// value cross-fade their clips.
    void SetBool(std::string_view name, bool value);
    /// The switch's value; false for one never set.
    bool GetBool(std::string_view name) const;

    void Start() override;

  private:
    Animation* animation();

    Animation* animation_ = nullptr;
};

}  // namespace ls
