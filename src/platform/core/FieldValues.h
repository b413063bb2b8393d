#pragma once

// How field values are read from scene and template files and copied into clones.

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ls {

using Json = nlohmann::json;
class ContentLibrary;
class ObjectTemplate;
struct TypeInfo;

/// A malformed scene or template file; the message is one line naming the file, object and field.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A bad field value; the loader adds the file, object path and field to the message.
struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// What reading one file needs: where templates and clips come from, and the references still to be
/// resolved once every object of the file exists.
class LoadContext {
  public:
    LoadContext(ContentLibrary* content, std::string file) : content_(content), file_(std::move(file)) {}

    ContentLibrary* content() const { return content_; }
    const std::string& file() const { return file_; }

    /// Where the loader is, for messages.
    std::string objectPath;
    std::string fieldName;

    /// `assign` gets the object at `path` and returns an error text, or an empty one when it took it.
    void AddReference(std::string path, std::function<std::string(GameObject&)> assign);
    /// Resolves every reference against the file's top-level objects; throws ContentError.
    void ResolveReferences(const std::vector<GameObject*>& roots);
    [[noreturn]] void Fail(std::string_view what) const;

  private:
    struct PendingRef {
        std::string path, objectPath, fieldName;
        std::function<std::string(GameObject&)> assign;
    };
    ContentLibrary* content_;
    std::string file_;
    std::vector<PendingRef> pending_;
};

/// Maps the objects of a prototype tree to their copies, so references inside a template point into
/// the copy.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    GameObject* Find(const GameObject* source) const {
        auto it = objects.find(source);
        return it == objects.end() ? nullptr : it->second;
    }
};

/// A template named in a file, resolved when the file is read.
struct TemplateRef {
    std::shared_ptr<const ObjectTemplate> tmpl;
    explicit operator bool() const { return tmpl != nullptr; }
};

/// Names of an enumeration's values, in value order, for files: specialise with `names`.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

std::string Describe(const Json& j);

void ReadValue(bool& v, const Json& j, LoadContext& ctx);
void ReadValue(int& v, const Json& j, LoadContext& ctx);
void ReadValue(float& v, const Json& j, LoadContext& ctx);
void ReadValue(double& v, const Json& j, LoadContext& ctx);
void ReadValue(std::string& v, const Json& j, LoadContext& ctx);
void ReadValue(Vec2& v, const Json& j, LoadContext& ctx);
void ReadValue(Vec3& v, const Json& j, LoadContext& ctx);
void ReadValue(Quat& v, const Json& j, LoadContext& ctx);
void ReadValue(Color& v, const Json& j, LoadContext& ctx);
void ReadValue(TemplateRef& v, const Json& j, LoadContext& ctx);

/// The index an enumeration value names in a file: a whole number (below names.size() when names are
/// given) or one of `names`. Throws ValueError.
int ReadEnumIndex(const Json& j, std::span<const std::string_view> names);

template <typename E>
requires std::is_enum_v<E>
void ReadValue(E& v, const Json& j, LoadContext& ctx) {
    if constexpr (NamedEnum<E>)
        v = static_cast<E>(ReadEnumIndex(j, EnumNames<E>::names));
    else
        v = static_cast<E>(ReadEnumIndex(j, {}));
}

void ReadObjectReference(const Json& j, LoadContext& ctx, std::function<std::string(GameObject&)> assign);

inline void ReadValue(Ref<GameObject>& v, const Json& j, LoadContext& ctx) {
    ReadObjectReference(j, ctx, [&v](GameObject& go) {
        v = MakeRef(&go);
        return std::string();
    });
}
inline void ReadValue(Ref<Transform>& v, const Json& j, LoadContext& ctx) {
    ReadObjectReference(j, ctx, [&v](GameObject& go) {
        v = MakeRef(&go.transform());
        return std::string();
    });
}
template <typename T>
requires std::is_base_of_v<Component, T>
void ReadValue(Ref<T>& v, const Json& j, LoadContext& ctx) {
    ReadObjectReference(j, ctx, [&v](GameObject& go) {
        T* c = go.GetComponent<T>();
        if (!c) return "object '" + go.Path() + "' has no " + T::StaticType().name;
        v = MakeRef(c);
        return std::string();
    });
}

/// The length of an array value; throws ValueError for anything else.
std::size_t ArrayLength(const Json& j);
const Json& ArrayItem(const Json& j, std::size_t index);

template <typename T>
void ReadValue(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    const std::size_t length = ArrayLength(j);
    // sized first: references resolved later point at the elements
    v.clear();
    v.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        try {
            ReadValue(v[i], ArrayItem(j, i), ctx);
        } catch (const ValueError& e) {
            throw ValueError("[" + std::to_string(i) + "]: " + e.what());
        }
    }
}

template <typename T>
void CopyValue(T& dst, const T& src, const CloneMap&) {
    dst = src;
}
inline void CopyValue(Ref<GameObject>& dst, const Ref<GameObject>& src, const CloneMap& map) {
    GameObject* copy = src ? map.Find(src.get()) : nullptr;
    dst = copy ? MakeRef(copy) : src;
}
inline void CopyValue(Ref<Transform>& dst, const Ref<Transform>& src, const CloneMap& map) {
    GameObject* copy = src ? map.Find(&src->gameObject()) : nullptr;
    dst = copy ? MakeRef(&copy->transform()) : src;
}
Component* FindCopiedComponent(const Component& source, const CloneMap& map);
template <typename T>
requires std::is_base_of_v<Component, T>
void CopyValue(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
    Component* copy = src ? FindCopiedComponent(*src, map) : nullptr;
    dst = copy ? MakeRef(static_cast<T*>(copy)) : src;
}
template <typename T>
void CopyValue(std::vector<T>& dst, const std::vector<T>& src, const CloneMap& map) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) CopyValue(dst[i], src[i], map);
}

}  // namespace ls
