/*
 * Loads, copies, adds and runs the calls that controls make on scene components. A call read from
 * a file is first checked against the type registry, so its method and argument type are settled
 * before its target is looked up. The object references go to ReadObjectReference with callbacks
 * that hold raw pointers into the call, so the list must keep its size and place until they have
 * run. Adding a call from code applies the same exact type match but logs a mismatch instead of
 * throwing. Running them skips targets that are gone and stops once the owner's life token reads
 * dead.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace ls {

namespace {

// Puts a type name into an error sentence; None stays without an article. The name must not be
// empty, since its first letter is read.
std::string WithArticle(ArgType type) {
    std::string_view name = ArgTypeName(type);
    if (type == ArgType::None) return std::string(name);
    bool vowel = name[0] == 'i' || name[0] == 'o';
    return (vowel ? "an " : "a ") + std::string(name);
}

// The alternative the method takes is emplaced before its value is read, so the type held by the
// argument matches the method's signature.
void ReadArgument(CallArgument& argument, ArgType type, const Json& j, LoadContext& ctx) {
    switch (type) {
        case ArgType::None:
            break;
        case ArgType::Bool:
            ReadValue(argument.emplace<bool>(), j, ctx);
            break;
        case ArgType::Int:
            ReadValue(argument.emplace<int>(), j, ctx);
            break;
        case ArgType::Float:
            ReadValue(argument.emplace<float>(), j, ctx);
            break;
        case ArgType::String:
            ReadValue(argument.emplace<std::string>(), j, ctx);
            break;
        case ArgType::Object: {
            // This pointer leads into the call's own argument, so the call must not move and the
            // argument must not be replaced before the callback runs.
            auto* slot = &argument.emplace<Ref<GameObject>>();
            if (j.is_null()) throw ValueError("expected an object path, got null");
            ReadObjectReference(j, ctx, [slot](GameObject& go) {
                *slot = MakeRef(&go);
                // An empty string means the reference was accepted; text returned instead is the
                // error, as in the target callback of ReadCall.
                return std::string();
            });
            break;
        }
    }
}

std::string Text(const Json& j, const char* key) {
    if (!j.contains(key)) throw ValueError(std::string("missing \"") + key + "\"");
    const Json& value = j[key];
    if (!value.is_string() || value.get<std::string>().empty())
        throw ValueError(std::string("\"") + key + "\": expected a name, got " + Describe(value));
    return value.get<std::string>();
}

void ReadCall(UiCall& call, const Json& j, ArgType valueType, LoadContext& ctx) {
    if (!j.is_object())
        throw ValueError("expected a call {\"target\": ..., \"component\": ..., \"method\": ...}, got " +
                         Describe(j));
    // Extra keys are refused rather than ignored, so a misspelt "args" fails on loading instead of
    // leaving a call without its argument.
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg" && key != "value")
            throw ValueError("unknown key \"" + key +
                             "\" (a call has target, component, method, and arg or value)");
    std::string component = Text(j, "component"), methodName = Text(j, "method");
    const TypeInfo* type = TypeRegistry::Find(component);
    if (!type) throw ValueError("unknown component '" + component + "'");
    call.method = type->FindMethod(methodName);
    if (!call.method)
        throw ValueError(component + " has no method '" + methodName + "' (it has " + type->MethodList() +
                         ")");
    const std::string name = component + "." + methodName;
    const ArgType wants = call.method->arg;

    bool hasArg = j.contains("arg");
    call.passValue = false;
    if (j.contains("value")) {
        if (!j["value"].is_boolean())
            throw ValueError("\"value\": expected true or false, got " + Describe(j["value"]));
        call.passValue = j["value"].get<bool>();
    }
    if (call.passValue && hasArg) throw ValueError(name + ": give \"arg\" or \"value\", not both");
    // Types must be equal here, with no conversion: a slider's float cannot be passed to a method
    // that takes an int.
    if (call.passValue) {
        if (valueType == ArgType::None) throw ValueError(name + ": this event has no value to pass");
        if (wants != valueType)
            throw ValueError(name + " takes " + WithArticle(wants) + ", but this event passes " +
                             WithArticle(valueType));
    } else if (wants == ArgType::None) {
        if (hasArg) throw ValueError(name + " takes no argument, got \"arg\": " + Describe(j["arg"]));
    } else if (!hasArg) {
        // The hint about "value" is added only when the event's value would suit the method.
        throw ValueError(name + " takes " + WithArticle(wants) + ": give \"arg\"" +
                         (wants == valueType ? " or \"value\": true" : ""));
    } else {
        try {
            ReadArgument(call.argument, wants, j["arg"], ctx);
        } catch (const ValueError& e) {
            throw ValueError(name + " arg: " + e.what());
        }
    }

    if (!j.contains("target") || j["target"].is_null()) throw ValueError("missing \"target\"");
    UiCall* slot = &call;
    // Picks the first component of exactly the named type, as type infos are compared by address;
    // a component of a derived type with its own type info does not match.
    ReadObjectReference(j["target"], ctx, [slot, type](GameObject& go) {
        for (auto& c : go.components())
            if (&c->typeInfo() == type) {
                slot->target = MakeRef(c.get());
                return std::string();
            }
        return "object '" + go.Path() + "' has no " + type->name;
    });
}

}  // namespace

void ReadCalls(UiCalls& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array())
        throw ValueError(
            "expected a list of calls like [{\"target\": \"Menu\", \"component\": \"PauseMenu\", \"method\": "
            "\"Pause\"}], got " +
            Describe(j));
    // sized first: references resolved later point at the calls
    v.calls.clear();
    v.calls.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        try {
            ReadCall(v.calls[i], j[i], v.valueType(), ctx);
        } catch (const ValueError& e) {
            // The index is put in front, so a message can read "[2]: PauseMenu.Steer arg: ...".
            // After a throw the list keeps its full size, and entries not yet reached have no
            // target, which makes Invoke pass over them.
            throw ValueError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
}

void CopyCalls(UiCalls& dst, const UiCalls& src, const CloneMap& map) {
    dst.calls = src.calls;
    for (UiCall& call : dst.calls) {
        // A target outside the copied template has no counterpart in the map and keeps pointing at
        // the original component.
        if (call.target)
            if (Component* copy = FindCopiedComponent(*call.target, map)) call.target = MakeRef(copy);
        // The source is a temporary copy of the reference because the vector copy above already
        // put the old value in the destination, and both would otherwise be the same object.
        if (auto* object = std::get_if<Ref<GameObject>>(&call.argument))
            CopyValue(*object, Ref<GameObject>(*object), map);
    }
}

bool UiCalls::Add(Component& target, std::string_view methodName, CallArgument argument, bool passValue) {
    const TypeInfo& type = target.typeInfo();
    const MethodInfo* method = type.FindMethod(methodName);
    // With passValue the event's own type decides and the given argument is dropped, so a
    // UiFloatEvent accepts only methods taking a float.
    ArgType given = passValue ? valueType_ : ArgTypeOf(argument);
    if (!method || method->arg != given) {
        Log::Warn("no call added: ", type.name, " has no method '", methodName, "' taking ",
                  WithArticle(given));
        return false;
    }
    calls.push_back({MakeRef(&target), method, passValue ? CallArgument{} : std::move(argument), passValue});
    return true;
}

bool UiCalls::Invoke(const CallArgument& value, const LifeToken& owner) const {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const UiCall& call = calls[i];
        if (Component* target = call.target.get())
            call.method->call(*target, call.passValue ? value : call.argument);
        // the call may have removed the control and with it these calls
        if (!owner.alive) return false;
    }
    // True says that the control still lives, not that a call was made: an empty list returns it
    // too.
    return true;
}

}  // namespace ls
