#pragma once

// How field values are read from scene and template files and copied into clones.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ls {

using Json = nlohmann::json;
class SceneLibrary;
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

/// What the object paths of a file are relative to: in a scene, its top-level objects ("Canvas/HUD/Speed");
/// in a template, its root object ("Body/Hand", "." for the root itself), so that a template never spells
/// out its own name and a copy of it made under another name still finds its parts.
enum class ReferenceScope { TopLevelObjects, TemplateRoot };

/// Finds objects by path ("Body/Lamp") while a file is read. The children of an object are indexed by
/// name the first time a path passes through it, so that many lookups cost in proportion to the objects
/// and the paths, never to their product. As with Transform::Find, the first child of a name wins; the
/// hierarchy must not change while the index is used.
class PathIndex {
  public:
    /// The object at `path` below `from` (an empty path is `from` itself), or null.
    GameObject* Below(const Transform& from, std::string_view path);
    /// The object at `path` whose first part names one of `roots` (the first of that name), or null.
    GameObject* FromTopLevel(const std::vector<GameObject*>& roots, std::string_view path);

  private:
    using Names = std::unordered_map<std::string_view, Transform*>;
    const Names& ChildrenOf(const Transform& t);
    std::unordered_map<const Transform*, Names> children_;
    Names roots_;
    bool rootsIndexed_ = false;
};

/// What reading one file needs: where templates and clips come from, and the references still to be
/// resolved once every object of the file exists.
class LoadContext {
  public:
    LoadContext(SceneLibrary* content, std::string file) : content_(content), file_(std::move(file)) {}

    SceneLibrary* content() const { return content_; }
    const std::string& file() const { return file_; }

    /// Where the loader is, for messages.
    std::string objectPath;
    std::string fieldName;

    /// `assign` gets the object at `path` and returns an error text, or an empty one when it took it.
    void AddReference(std::string path, std::function<std::string(GameObject&)> assign);
    /// Reading a field of a component begins: a value read before for the same field (a copy's `set`
    /// over what an inner copy or a child's description set) is replaced, so the references it left
    /// pending are dropped: they would write into its storage, which the new value has replaced or freed.
    /// EndField() follows the read.
    void BeginField(const Component& component, const void* field);
    void EndField() { reading_ = {}; }
    /// Resolves every reference against the file's objects; throws ContentError.
    void ResolveReferences(const std::vector<GameObject*>& roots, ReferenceScope scope);
    [[noreturn]] void Fail(std::string_view what) const;

  private:
    /// One read of one field of one component; `read` counts the reads of the file.
    struct FieldRead {
        const Component* component = nullptr;
        const void* field = nullptr;
        uint64_t read = 0;
    };
    struct PendingRef {
        std::string path, objectPath, fieldName;
        std::function<std::string(GameObject&)> assign;
        FieldRead from;
    };
    bool Replaced(const FieldRead& from) const;
    SceneLibrary* content_;
    std::string file_;
    std::vector<PendingRef> pending_;
    FieldRead reading_;
    uint64_t reads_ = 0;
    // the latest read of each field that has left references pending
    std::map<std::pair<const Component*, const void*>, uint64_t> latestRead_;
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

/// The range a number a file sets must lie in, or each coordinate of a vector: values that would break
/// the physics (a mass of 0, a negative size, a force or size far beyond any scene) are refused.
struct FieldRange {
    double min;
    double max;
    bool aboveMin = false;  // the minimum itself is refused too
    const char* unit = "";  // named in the message
};
/// Throws a ValueError that states the range when the value lies outside it.
void CheckRange(double v, const FieldRange& b);
inline void CheckRange(const Vec2& v, const FieldRange& b) {
    for (float x : {v.x, v.y}) CheckRange(x, b);
}
inline void CheckRange(const Vec3& v, const FieldRange& b) {
    for (float x : {v.x, v.y, v.z}) CheckRange(x, b);
}

/// Names of an enumeration's values, in value order, for files: specialise with `names`.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

std::string Describe(const Json& j);
/// A whole number from min to max; unsigned and oversized numbers are refused, never wrapped.
int64_t ReadWholeNumber(const Json& j, int64_t min, int64_t max);
/// The value of a whole number of 0 or more, however the JSON holds it (-0 and numbers built in code
/// are signed); -1 for anything else.
int64_t NonNegativeWhole(const Json& j);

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

/// The index an enumeration value names in a file: one of `names`, or its number in name order; a
/// number without a name is refused. Throws ValueError.
int ReadEnumIndex(const Json& j, std::span<const std::string_view> names);

/// An enumeration by name, or by its number in name order.
template <NamedEnum E>
void ReadValue(E& v, const Json& j, LoadContext&) {
    v = static_cast<E>(ReadEnumIndex(j, EnumNames<E>::names));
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
