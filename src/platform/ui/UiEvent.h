#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/core/MethodCall.h"

namespace ls {

struct LifeToken;

/// One operation a control calls: a method of a component on an object of the scene, with a fixed
/// argument or with the control's own value (the slider's value, the toggle's state, the list's index).
struct UiCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    CallArgument argument;
    bool passValue = false;
};

/// The calls a control makes when something happens to it, in order. In files a list of
///   {"target": "Path/To/Object", "component": "PauseMenu", "method": "Steer", "arg": 1.0}
/// where "arg" is the fixed argument (a bool, number, text or object path, as the method takes) and
/// "value": true passes the control's value instead; a method without argument takes neither.
class UiCalls {
  public:
    std::vector<UiCall> calls;

    /// What the event hands to "value" calls: nothing, a bool, an int or a float.
    explicit UiCalls(ArgType valueType) : valueType_(valueType) {}
    ArgType valueType() const { return valueType_; }
    bool empty() const { return calls.empty(); }

    /// Adds a call from code; false, with a log line, when `target` has no such method or the argument
    /// does not suit it.
    bool Add(Component& target, std::string_view method, CallArgument argument = {}, bool passValue = false);
    /// Makes every call whose target still exists. A call may remove the scene that holds the control
    /// (a retry loads the scene anew): `owner` is the control's life token, and the calls stop as soon
    /// as it reads dead; then it returns false and the caller must not touch the control any more.
    bool Invoke(const CallArgument& value, const LifeToken& owner) const;

  private:
    ArgType valueType_;
};

/// An event without a value (a button's click).
struct UiEvent : UiCalls {
    UiEvent() : UiCalls(ArgType::None) {}
};
/// An event with the control's new state (a toggle).
struct UiBoolEvent : UiCalls {
    UiBoolEvent() : UiCalls(ArgType::Bool) {}
};
/// An event with the control's new index (a drop-down list).
struct UiIntEvent : UiCalls {
    UiIntEvent() : UiCalls(ArgType::Int) {}
};
/// An event with the control's new value (a slider).
struct UiFloatEvent : UiCalls {
    UiFloatEvent() : UiCalls(ArgType::Float) {}
};

/// Reads the calls of an event; refuses an unknown component or method, a missing, superfluous or
/// mistyped argument and a "value" the event does not have, naming the call.
void ReadCalls(UiCalls& v, const Json& j, LoadContext& ctx);
/// Copies the calls; targets inside a copied template point into the copy.
void CopyCalls(UiCalls& dst, const UiCalls& src, const CloneMap& map);

template <typename E>
requires std::is_base_of_v<UiCalls, E>
void ReadValue(E& v, const Json& j, LoadContext& ctx) {
    ReadCalls(v, j, ctx);
}
template <typename E>
requires std::is_base_of_v<UiCalls, E>
void CopyValue(E& dst, const E& src, const CloneMap& map) {
    CopyCalls(dst, src, map);
}

}  // namespace ls
