#pragma once

// The operations of a component that scene content may call: a button's click calling `Retry`, a
// slider's change calling `SetSteerSpeed`. Declared once per type in its reflection table.

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/Ref.h"

namespace ls {

class Component;
class GameObject;

/// The kind of the one argument an operation takes.
enum class ArgType { None, Bool, Int, Float, String, Object };

/// Name of an argument kind for messages: "no argument", "bool", "int", "float", "string", "object".
std::string_view ArgTypeName(ArgType type);

/// A value handed to an operation; its index matches ArgType.
using CallArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

inline ArgType ArgTypeOf(const CallArgument& arg) {
    return static_cast<ArgType>(arg.index());
}

/// One operation of a component type, callable with an argument of kind `arg`.
struct MethodInfo {
    std::string name;
    ArgType arg = ArgType::None;
    /// The caller makes sure the argument is of kind `arg`.
    std::function<void(Component&, const CallArgument&)> call;
};

}  // namespace ls
