/*
 * Turns the JSON values of scene and template files into typed fields, and keeps the registry of
 * component types by name. The readers check a value's kind and range before they write the field,
 * and report a bad one as a ValueError without its place; Fail adds file, object and field. A
 * reference cannot be set while objects are still being made, so it travels from
 * ReadObjectReference through AddReference into the pending list, and ResolveReferences assigns it
 * later through a PathIndex. BeginField has to come before a component field is read, because its
 * read number decides which pending references still count.
 */
#include "platform/core/FieldValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Reflection.h"

namespace ls {

// Quotes a value in a message at 40 characters or fewer: a longer dump keeps its first 37 and
// gains three dots.
std::string Describe(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// ---- LoadContext ----

void LoadContext::AddReference(std::string path, std::function<std::string(GameObject&)> assign) {
    // The place and the current read are stored with the reference, because the loader will have
    // moved on to other objects and fields by the time it is resolved.
    pending_.push_back({std::move(path), objectPath, fieldName, std::move(assign), reading_});
    if (reading_.component) latestRead_[{reading_.component, reading_.field}] = reading_.read;
}

// Numbers the read, and moves the field's entry on if an earlier read left references. Say read 4
// of a field leaves a reference, so its entry is 4; when read 9 starts on the same field the entry
// becomes 9, and the reference from read 4 no longer matches. This holds even if read 9 is a null
// that adds no reference of its own.
void LoadContext::BeginField(const Component& component, const void* field) {
    reading_ = {&component, field, ++reads_};
    if (auto it = latestRead_.find({&component, field}); it != latestRead_.end()) it->second = reading_.read;
}

// A reference recorded outside any BeginField has no component and is never dropped.
bool LoadContext::Replaced(const FieldRead& from) const {
    if (!from.component) return false;
    auto it = latestRead_.find({from.component, from.field});
    return it != latestRead_.end() && it->second != from.read;
}

// Builds, for example, "level.json: object 'Canvas/Speed': field 'color': ..." and leaves out the
// object or field part while it is empty.
void LoadContext::Fail(std::string_view what) const {
    std::string message = file_;
    if (!objectPath.empty()) message += ": object '" + objectPath + "'";
    if (!fieldName.empty()) message += ": field '" + fieldName + "'";
    message += ": ";
    message += what;
    throw ContentError(message);
}

// ---- PathIndex ----

const PathIndex::Names& PathIndex::ChildrenOf(const Transform& t) {
    // The empty entry goes in first and is filled only when it is new, so a childless object is
    // indexed once too. The keys are views that do not own their text: renaming or removing an
    // object while the index lives would leave them dangling. emplace keeps the entry already
    // there, which makes the first child of a name win.
    auto [it, added] = children_.try_emplace(&t);
    if (added)
        for (Transform* child : t.children()) it->second.emplace(child->gameObject().name(), child);
    return it->second;
}

// Takes one name off the path per turn. "Body/Hand" looks up "Body", leaves "Hand", looks that up
// whole and ends with an empty path. A trailing slash is harmless, as "Body/" also leaves an empty
// path, but "Body//Hand" looks for a child with an empty name.
GameObject* PathIndex::Below(const Transform& from, std::string_view path) {
    const Transform* current = &from;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        const Names& names = ChildrenOf(*current);
        auto it = names.find(path.substr(0, slash));
        if (it == names.end()) return nullptr;
        current = it->second;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return &const_cast<Transform*>(current)->gameObject();
}

GameObject* PathIndex::FromTopLevel(const std::vector<GameObject*>& roots, std::string_view path) {
    // Only the first call reads `roots`; later calls use the stored names, so one index serves one
    // list of roots.
    if (!rootsIndexed_) {
        for (GameObject* root : roots) roots_.emplace(root->name(), &root->transform());
        rootsIndexed_ = true;
    }
    std::size_t slash = path.find('/');
    auto it = roots_.find(path.substr(0, slash));
    if (it == roots_.end()) return nullptr;
    if (slash == std::string_view::npos) return &it->second->gameObject();
    return Below(*it->second, path.substr(slash + 1));
}

// Runs after every object of the file exists. The index is local to the call, so its views of
// names do not outlive the resolving.
void LoadContext::ResolveReferences(const std::vector<GameObject*>& roots, ReferenceScope scope) {
    PathIndex index;
    for (PendingRef& ref : pending_) {
        if (Replaced(ref.from)) continue;
        // Puts back the place where the reference was read, so that Fail names that field and not
        // the last one loaded.
        objectPath = ref.objectPath;
        fieldName = ref.fieldName;
        GameObject* target = nullptr;
        if (scope == ReferenceScope::TopLevelObjects) {
            target = index.FromTopLevel(roots, ref.path);
            if (!target) Fail("dangling reference '" + ref.path + "'");
        } else {
            // A template has a single root, taken from the front of the list, so the list must not
            // be empty here.
            GameObject& root = *roots.front();
            target = ref.path == "." ? &root : index.Below(root.transform(), ref.path);
            if (!target) {
                std::string hint =
                    " (in a template a path starts below its root, like \"Body/Hand\"; \".\" is the root)";
                // Catches a path that spells out the root's own name: with a root called "Car",
                // "Car/Body" brings the advice to write 'Body', and "Car" alone to write '.'.
                if (ref.path == root.name() || ref.path.starts_with(root.name() + "/"))
                    hint = " (in a template a path starts below its root: write '" +
                           (ref.path == root.name() ? std::string(".")
                                                    : ref.path.substr(root.name().size() + 1)) +
                           "')";
                Fail("dangling reference '" + ref.path + "'" + hint);
            }
        }
        // The object exists, but the field may still refuse it, for instance when it lacks the
        // component the reference asks for.
        std::string error = ref.assign(*target);
        if (!error.empty()) Fail("reference '" + ref.path + "': " + error);
    }
    pending_.clear();
    latestRead_.clear();
    objectPath.clear();
    fieldName.clear();
}

// ---- values ----

int ReadEnumIndex(const Json& j, std::span<const std::string_view> names) {
    auto known = [&] {
        std::string list;
        for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        return list;
    };
    if (j.is_number()) {
        // A negative or fractional number comes back as -1 and a huge one as INT64_MAX, so the one
        // check below refuses them all. With three names, 2 is accepted and 3 is not.
        const int64_t index = NonNegativeWhole(j);
        if (index < 0 || static_cast<uint64_t>(index) >= names.size())
            throw ValueError("number " + Describe(j) + " names no value (0 to " +
                             std::to_string(names.size() - 1) + ": " + known() + ")");
        return static_cast<int>(index);
    }
    if (j.is_string()) {
        const auto& text = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return static_cast<int>(i);
        throw ValueError("unknown value " + Describe(j) + " (expected one of " + known() + ")");
    }
    throw ValueError("expected one of " + known() + ", got " + Describe(j));
}

// The header sees only a forward declaration of the JSON type, so its vector reader gets the
// length and the items through this function and ArrayItem.
std::size_t ArrayLength(const Json& j) {
    if (!j.is_array()) throw ValueError("expected an array, got " + Describe(j));
    return j.size();
}

const Json& ArrayItem(const Json& j, std::size_t index) {
    return j.at(index);
}

void ReadValue(bool& v, const Json& j, LoadContext&) {
    if (!j.is_boolean()) throw ValueError("expected true or false, got " + Describe(j));
    v = j.get<bool>();
}

// Values above INT64_MAX are capped, since a plain cast could turn them negative and make them
// look like the -1 of a refusal. A number written as 2.0 is stored as floating point and gives -1.
int64_t NonNegativeWhole(const Json& j) {
    if (j.is_number_unsigned())
        return j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                    : static_cast<int64_t>(j.get<uint64_t>());
    if (j.is_number_integer() && j.get<int64_t>() >= 0) return j.get<int64_t>();
    return -1;
}

int64_t ReadWholeNumber(const Json& j, int64_t min, int64_t max) {
    // True for signed and unsigned storage alike, but not for 3.0, which is refused even though it
    // is whole.
    if (!j.is_number_integer()) throw ValueError("expected a whole number, got " + Describe(j));
    // a number above the signed range is stored unsigned: read as signed it would wrap round
    // (a file's 0 and other non-negative numbers are stored unsigned: the minimum holds for them too)
    bool inRange = j.is_number_unsigned() ? max >= 0 && j.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                                (min <= 0 || j.get<uint64_t>() >= static_cast<uint64_t>(min))
                                          : j.get<int64_t>() >= min && j.get<int64_t>() <= max;
    // For an int field, 3000000000 is stored unsigned and fails against 2147483647. A negative
    // maximum is tested before its cast to unsigned, which would make it a huge limit.
    if (!inRange)
        throw ValueError("number " + Describe(j) + " is out of range (" + std::to_string(min) + " to " +
                         std::to_string(max) + ")");
    return j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>();
}

void ReadValue(int& v, const Json& j, LoadContext&) {
    v = static_cast<int>(
        ReadWholeNumber(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CheckRange(double v, const FieldRange& b) {
    // The comparisons are negated so that NaN, which fails every comparison, counts as below and
    // is refused. With a minimum of 0 and aboveMin set, 0 is refused and 0.001 passes.
    bool below = b.aboveMin ? !(v > b.min) : !(v >= b.min);
    if (!below && v <= b.max) return;
    auto text = [](double x) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.7g", x);  // the digits a float holds
        return std::string(buffer);
    };
    // The unit is dereferenced without a test, so a FieldRange must never hold a null one.
    std::string unit = *b.unit ? std::string(" ") + b.unit : std::string();
    throw ValueError(text(v) + " is out of bounds: must be " + (b.aboveMin ? "above " : "at least ") +
                     text(b.min) + " and at most " + text(b.max) + unit);
}

void ReadValue(double& v, const Json& j, LoadContext&) {
    if (!j.is_number()) throw ValueError("expected a number, got " + Describe(j));
    v = j.get<double>();
}

void ReadValue(float& v, const Json& j, LoadContext& ctx) {
    double d = 0;
    ReadValue(d, j, ctx);
    // Checked after narrowing: 1e39 is finite as a double but infinite as a float. The field keeps
    // its old value when this throws.
    if (!std::isfinite(static_cast<float>(d))) throw ValueError("number " + Describe(j) + " is out of range");
    v = static_cast<float>(d);
}

void ReadValue(std::string& v, const Json& j, LoadContext&) {
    if (!j.is_string()) throw ValueError("expected a text, got " + Describe(j));
    v = j.get<std::string>();
}

namespace {
// Reads into a local array, so a vector or colour is written only when all its numbers are good.
template <std::size_t N>
std::array<float, N> ReadNumbers(const Json& j, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != N)
        throw ValueError(std::string("expected ") + what + ", got " + Describe(j));
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) ReadValue(out[i], j[i], ctx);
    return out;
}
}  // namespace

void ReadValue(Vec2& v, const Json& j, LoadContext& ctx) {
    auto n = ReadNumbers<2>(j, ctx, "[x, y]");
    v = {n[0], n[1]};
}

void ReadValue(Vec3& v, const Json& j, LoadContext& ctx) {
    auto n = ReadNumbers<3>(j, ctx, "[x, y, z]");
    v = {n[0], n[1], n[2]};
}

// Files hold three angles; the four numbers of a quaternion are refused by the length check.
void ReadValue(Quat& v, const Json& j, LoadContext& ctx) {
    auto n = ReadNumbers<3>(j, ctx, "Euler angles [x, y, z] in degrees");
    v = Quat::Euler(n[0], n[1], n[2]);
}

void ReadValue(Color& v, const Json& j, LoadContext& ctx) {
    // Three numbers mean an opaque colour: [1, 0.5, 0] gets alpha 1. Anything else goes to the
    // four-number reader, whose message names both forms.
    if (j.is_array() && j.size() == 3) {
        auto n = ReadNumbers<3>(j, ctx, "[r, g, b]");
        v = {n[0], n[1], n[2], 1.0f};
        return;
    }
    auto n = ReadNumbers<4>(j, ctx, "[r, g, b] or [r, g, b, a]");
    v = {n[0], n[1], n[2], n[3]};
}

// Null leaves the field as it is. Otherwise nothing is written yet: `assign` runs in
// ResolveReferences, and the callers' lambdas hold the field by reference, so its storage must
// stay in place until then.
void ReadObjectReference(const Json& j, LoadContext& ctx, std::function<std::string(GameObject&)> assign) {
    if (j.is_null()) return;
    if (!j.is_string() || j.get<std::string>().empty())
        throw ValueError("expected an object path like \"Canvas/Speed\", got " + Describe(j));
    ctx.AddReference(j.get<std::string>(), std::move(assign));
}

// Matches by position: the third component of the source object gives the third of its copy. This
// relies on the copy having its components in the same order, as callers cast the result without a
// check. Null for an object outside the map makes CopyValue keep the original reference.
Component* FindCopiedComponent(const Component& source, const CloneMap& map) {
    GameObject* copy = map.Find(&source.gameObject());
    if (!copy) return nullptr;
    const auto& from = source.gameObject().components();
    for (std::size_t i = 0; i < from.size() && i < copy->components().size(); ++i)
        if (from[i].get() == &source) return copy->components()[i].get();
    return nullptr;
}

// ---- type registry ----

namespace {
// A local static is built on first use, so types can be registered during static initialisation
// whatever the order of the source files. The transparent std::less<> lets Find search by
// string_view without making a string.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    return types;
}
}  // namespace

const TypeInfo::Field* TypeInfo::FindField(std::string_view fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

std::string TypeInfo::MethodList() const {
    std::string list;
    for (const MethodInfo& m : methods) list += (list.empty() ? "" : ", ") + m.name;
    return list.empty() ? "none" : list;
}

std::string_view ArgTypeName(ArgType type) {
    switch (type) {
        case ArgType::None:
            return "no argument";
        case ArgType::Bool:
            return "bool";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::String:
            return "string";
        case ArgType::Object:
            return "object";
    }
    // Reached only by a value that matches none of the cases.
    return "?";
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, info] : Types()) names.push_back(name);
    return names;
}

// Returns an empty TypeInfo for the caller to fill. Adding a name again replaces its entry and
// frees the old one, so pointers that Find gave out for it before are no longer valid. The name is
// moved only after it has served as the key.
TypeInfo& TypeRegistry::Add(std::string name) {
    auto& slot = Types()[name];
    slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    return *slot;
}

}  // namespace ls
