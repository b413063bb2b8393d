#pragma once

// The reflection table of components: each component declares its public fields once, so that scene
// and template files can set them and errors can name them. Include this only in .cpp files.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"
#include "platform/core/MethodCall.h"

namespace ls {

/// The fields of one component type, how to make one, and which hooks it overrides.
struct TypeInfo {
    struct Field {
        std::string name;
        std::function<void(Component&, const Json&, LoadContext&)> read;
        std::function<void(Component&, const Component&, const CloneMap&)> copy;
    };

    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<Field> fields;
    std::vector<MethodInfo> methods;
    bool hasFixedUpdate = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasEngineUpdate = false;

    const Field* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    /// The method names, comma separated, for messages; "none" when there are none.
    std::string MethodList() const;
};

/// Every component type by name.
class TypeRegistry {
  public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<std::string> Names();
    static TypeInfo& Add(std::string name);
};

namespace detail {
template <typename V>
constexpr ArgType ArgTypeFor() {
    if constexpr (std::is_same_v<V, bool>)
        return ArgType::Bool;
    else if constexpr (std::is_same_v<V, int>)
        return ArgType::Int;
    else if constexpr (std::is_same_v<V, float>)
        return ArgType::Float;
    else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>)
        return ArgType::String;
    else if constexpr (std::is_same_v<V, GameObject*>)
        return ArgType::Object;
    else
        static_assert(sizeof(V) == 0,
                      "a method takes no argument or one bool, int, float, string or GameObject*");
}

}  // namespace detail

template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Declares a public field that files may set; `member` may belong to a base class of T.
    template <typename C, typename M>
    TypeBuilder& Field(std::string name, M C::*member) {
        return AddField(std::move(name), member, [](const M&) {});
    }
    /// Declares a number or vector field whose file values must lie within `range`.
    template <typename C, typename M>
    TypeBuilder& Field(std::string name, M C::*member, FieldRange range) {
        return AddField(std::move(name), member, [range](const M& value) { CheckRange(value, range); });
    }

    /// Declares a plain value that files set through a setter, so the setter's rule (a clamp, a change
    /// mark) holds for file values too; clones copy it through the getter and setter. The getter may
    /// return a reference and the setter take a view; both may belong to a base class of T.
    template <typename C, typename G, typename S>
    TypeBuilder& Property(std::string name, G (C::*get)() const, void (C::*set)(S)) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<G>;
        info_.fields.push_back(
            TypeInfo::Field{std::move(name),
                            [get, set](Component& c, const Json& j, LoadContext& ctx) {
                                C& self = static_cast<T&>(c);
                                V value = (self.*get)();
                                ReadValue(value, j, ctx);
                                (self.*set)(value);
                            },
                            [get, set](Component& dst, const Component& src, const CloneMap&) {
                                const C& from = static_cast<const T&>(src);
                                (static_cast<C&>(static_cast<T&>(dst)).*set)((from.*get)());
                            }});
        return *this;
    }

    /// Declares an operation that scene content may call (a button's click, a slider's change): no
    /// argument, or one bool, int, float, string (std::string, const std::string& or std::string_view)
    /// or object (GameObject*). A result is ignored.
    template <typename C, typename R>
    TypeBuilder& Method(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.methods.push_back(MethodInfo{
            std::move(name), ArgType::None,
            [fn](Component& c, const CallArgument&) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }});
        return *this;
    }
    template <typename C, typename R, typename A>
    TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<A>;
        constexpr ArgType kind = detail::ArgTypeFor<V>();
        info_.methods.push_back(
            MethodInfo{std::move(name), kind, [fn](Component& c, const CallArgument& arg) {
                           C& self = static_cast<T&>(c);
                           if constexpr (kind == ArgType::Object)
                               (self.*fn)(std::get<Ref<GameObject>>(arg).get());
                           else if constexpr (kind == ArgType::String)
                               (self.*fn)(std::get<std::string>(arg));
                           else
                               (self.*fn)(std::get<V>(arg));
                       }});
        return *this;
    }

  private:
    template <typename C, typename M, typename Check>
    TypeBuilder& AddField(std::string name, M C::*member, Check check) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(
            TypeInfo::Field{std::move(name),
                            [member, check](Component& c, const Json& j, LoadContext& ctx) {
                                M& field = static_cast<C&>(static_cast<T&>(c)).*member;
                                ReadValue(field, j, ctx);
                                check(field);
                            },
                            [member](Component& dst, const Component& src, const CloneMap& map) {
                                CopyValue(static_cast<C&>(static_cast<T&>(dst)).*member,
                                          static_cast<const C&>(static_cast<const T&>(src)).*member, map);
                            }});
        return *this;
    }

    TypeInfo& info_;
};

namespace detail {
template <typename T>
constexpr bool Overrides(void (T::*)()) {
    return true;
}
template <typename T>
constexpr bool Overrides(void (Component::*)()) {
    return false;
}

template <typename T>
const TypeInfo& RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo& info = TypeRegistry::Add(name);
    info.create = [] { return std::make_unique<T>(); };
    // hooks a type leaves alone are kept off the per-frame lists
    info.hasFixedUpdate = Overrides<T>(&T::FixedUpdate);
    info.hasUpdate = Overrides<T>(&T::Update);
    info.hasLateUpdate = Overrides<T>(&T::LateUpdate);
    info.hasEngineUpdate = Overrides<T>(&T::EngineUpdate);
    TypeBuilder<T> builder(info);
    reflect(builder);
    return info;
}
}  // namespace detail

}  // namespace ls

/// Defines the reflection table of a component; the braces that follow list its fields:
///   LS_REGISTER_COMPONENT(Needle) { t.Field("maxAngle", &Needle::maxAngle); }
#define LS_REGISTER_COMPONENT(Type)                                                                   \
    static void Reflect_##Type(::ls::TypeBuilder<Type>& t);                                           \
    const ::ls::TypeInfo& Type::StaticType() {                                                        \
        static const ::ls::TypeInfo& info = ::ls::detail::RegisterType<Type>(#Type, &Reflect_##Type); \
        return info;                                                                                  \
    }                                                                                                 \
    [[maybe_unused]] static const bool kRegistered_##Type = (Type::StaticType(), true);               \
    static void Reflect_##Type([[maybe_unused]] ::ls::TypeBuilder<Type>& t)
