#include "platform/core/FieldValues.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Reflection.h"

namespace ls {

std::string Describe(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// ---- LoadContext ----

void LoadContext::AddReference(std::string path, std::function<std::string(GameObject&)> assign) {
    pending_.push_back({std::move(path), objectPath, fieldName, std::move(assign)});
}

void LoadContext::Fail(std::string_view what) const {
    std::string message = file_;
    if (!objectPath.empty()) message += ": object '" + objectPath + "'";
    if (!fieldName.empty()) message += ": field '" + fieldName + "'";
    message += ": ";
    message += what;
    throw ContentError(message);
}

void LoadContext::ResolveReferences(const std::vector<GameObject*>& roots) {
    for (PendingRef& ref : pending_) {
        objectPath = ref.objectPath;
        fieldName = ref.fieldName;
        std::string_view path = ref.path;
        std::size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        GameObject* target = nullptr;
        for (GameObject* root : roots)
            if (root->name() == rootName) {
                target = root;
                break;
            }
        if (target && slash != std::string_view::npos) {
            Transform* t = target->transform().Find(path.substr(slash + 1));
            target = t ? &t->gameObject() : nullptr;
        }
        if (!target) Fail("dangling reference '" + ref.path + "'");
        std::string error = ref.assign(*target);
        if (!error.empty()) Fail("reference '" + ref.path + "': " + error);
    }
    pending_.clear();
    objectPath.clear();
    fieldName.clear();
}

// ---- values ----

int ReadEnumIndex(const Json& j, std::span<const std::string_view> names) {
    if (j.is_number_integer()) {
        const auto n = j.get<int64_t>();
        // a named enumeration has exactly its named values; a number past them is refused
        const bool inRange =
            names.empty() ? n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                          : n >= 0 && n < static_cast<int64_t>(names.size());
        if (!inRange) throw ValueError("enumeration value " + Describe(j) + " is out of range");
        return static_cast<int>(n);
    }
    if (j.is_string() && !names.empty()) {
        const auto& text = j.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return static_cast<int>(i);
        std::string known;
        for (auto n : names) known += (known.empty() ? "" : ", ") + std::string(n);
        throw ValueError("unknown value " + Describe(j) + " (expected one of " + known + ")");
    }
    throw ValueError("expected an enumeration value, got " + Describe(j));
}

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

void ReadValue(int& v, const Json& j, LoadContext&) {
    if (!j.is_number_integer()) throw ValueError("expected a whole number, got " + Describe(j));
    auto n = j.get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ValueError("number " + Describe(j) + " is out of range");
    v = static_cast<int>(n);
}

void ReadValue(double& v, const Json& j, LoadContext&) {
    if (!j.is_number()) throw ValueError("expected a number, got " + Describe(j));
    v = j.get<double>();
}

void ReadValue(float& v, const Json& j, LoadContext& ctx) {
    double d = 0;
    ReadValue(d, j, ctx);
    if (!std::isfinite(static_cast<float>(d))) throw ValueError("number " + Describe(j) + " is out of range");
    v = static_cast<float>(d);
}

void ReadValue(std::string& v, const Json& j, LoadContext&) {
    if (!j.is_string()) throw ValueError("expected a text, got " + Describe(j));
    v = j.get<std::string>();
}

namespace {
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

void ReadValue(Quat& v, const Json& j, LoadContext& ctx) {
    auto n = ReadNumbers<3>(j, ctx, "Euler angles [x, y, z] in degrees");
    v = Quat::Euler(n[0], n[1], n[2]);
}

void ReadValue(Color& v, const Json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        auto n = ReadNumbers<3>(j, ctx, "[r, g, b]");
        v = {n[0], n[1], n[2], 1.0f};
        return;
    }
    auto n = ReadNumbers<4>(j, ctx, "[r, g, b] or [r, g, b, a]");
    v = {n[0], n[1], n[2], n[3]};
}

void ReadObjectReference(const Json& j, LoadContext& ctx, std::function<std::string(GameObject&)> assign) {
    if (j.is_null()) return;
    if (!j.is_string() || j.get<std::string>().empty())
        throw ValueError("expected an object path like \"Canvas/Speed\", got " + Describe(j));
    ctx.AddReference(j.get<std::string>(), std::move(assign));
}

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

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, info] : Types()) names.push_back(name);
    return names;
}

TypeInfo& TypeRegistry::Add(std::string name) {
    auto& slot = Types()[name];
    slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    return *slot;
}

}  // namespace ls
