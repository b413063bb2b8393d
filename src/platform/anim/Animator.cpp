/*
 * Turns named boolean switches into cross-fades on the object's Animation. The ReadValue functions
 * fill the switches and transitions from JSON, and Start warns of clips that cannot be found.
 * SetBool stores a value and, if it differs from the old one, runs the matching transitions.
 * Initial values from a file start no clip, since neither reading nor Start runs a transition.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/Animation.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Animator) {
    t.Field("parameters", &Animator::parameters).Field("transitions", &Animator::transitions);
}

// The pointer leads into the vector, so it is stale once a switch is added.
bool* AnimatorParameters::Find(std::string_view name) {
    for (auto& [key, value] : values)
        if (key == name) return &value;
    return nullptr;
}

const bool* AnimatorParameters::Find(std::string_view name) const {
    return const_cast<AnimatorParameters*>(this)->Find(name);
}

void ReadValue(AnimatorParameters& parameters, const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        throw ValueError("expected an object of switches like {\"Dead\": false}, got " + Describe(j));
    // The new object replaces the old switches rather than merging with them.
    parameters.values.clear();
    for (auto& [name, value] : j.items()) {
        bool on = false;
        try {
            ReadValue(on, value, ctx);
        } catch (const ValueError& e) {
            throw ValueError("'" + name + "': " + e.what());
        }
        parameters.values.emplace_back(name, on);
    }
}

void ReadValue(AnimatorTransition& transition, const Json& j, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("parameter") || !j.contains("clip"))
        throw ValueError("a transition is an object with \"parameter\" and \"clip\", got " + Describe(j));
    // Restores the defaults, so an omitted value means true and an omitted fade means 0.2.
    transition = AnimatorTransition{};
    for (auto& [key, value] : j.items()) {
        if (key == "parameter")
            ReadValue(transition.parameter, value, ctx);
        else if (key == "value")
            ReadValue(transition.value, value, ctx);
        else if (key == "clip")
            ReadValue(transition.clip, value, ctx);
        else if (key == "fade")
            ReadValue(transition.fade, value, ctx);
        else
            throw ValueError("unknown key '" + key + "' (a transition has parameter, value, clip and fade)");
    }
}

// A miss is not remembered, so an Animation added later is found by the next call. A hit is kept
// and not looked up again, so that Animation has to outlive its use here.
Animation* Animator::animation() {
    if (!animation_) animation_ = GetComponent<Animation>();
    return animation_;
}

void Animator::Start() {
    // a transition to a clip the Animation lacks is a content mistake worth hearing about early
    Animation* anim = animation();
    for (const AnimatorTransition& tr : transitions)
        if (!anim || !anim->State(tr.clip))
            Log::Warn("animator on '", gameObject().Path(), "': no clip '", tr.clip, "' for '", tr.parameter,
                      "'");
}

void Animator::SetBool(std::string_view name, bool value) {
    bool* slot = parameters.Find(name);
    // Read before the write, since slot points at the stored value. A switch not yet set counts as
    // false: setting it to false first adds it but starts nothing.
    bool old = slot ? *slot : false;
    if (slot)
        *slot = value;
    else
        parameters.values.emplace_back(std::string(name), value);
    if (old == value) return;
    // When several transitions match, they run in list order and each CrossFade fades out or stops
    // the one before, so the last whose clip exists wins.
    for (const AnimatorTransition& tr : transitions)
        if (tr.value == value && tr.parameter == name)
            if (Animation* anim = animation()) anim->CrossFade(tr.clip, tr.fade);
}

// Asking for an unknown switch does not add it.
bool Animator::GetBool(std::string_view name) const {
    const bool* slot = parameters.Find(name);
    return slot && *slot;
}

}  // namespace ls
