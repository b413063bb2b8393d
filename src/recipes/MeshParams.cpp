/*
 * Reads typed, range-checked values out of a recipe's JSON and refuses keys that nobody asked for.
 * Each typed read goes through Find, which notes the key in read_ and hands back null for an
 * absent value; the read then returns its default unchecked, or else validates and converts what
 * it found. RegisterMesh ties this together: its wrapper builds a fresh MeshParams per call, lets
 * the generator read from it, and runs RefuseUnread last, when read_ is complete.
 */
#include "recipes/MeshParams.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ls {

namespace {

// Trims the six decimals of std::to_string for messages: 0.5 goes from "0.500000" to "0.5", and 10
// from "10.000000" to "10." to "10". The point stops the trimming, so zeros before it survive.
std::string Text(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string Range(float min, float max) {
    return "from " + Text(min) + " to " + Text(max);
}

float HexDigit(char c, std::string_view key, const Json& value) {
    if (c >= '0' && c <= '9') return static_cast<float>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<float>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<float>(c - 'A' + 10);
    throw ValueError("parameter '" + std::string(key) + "': expected a colour \"#rrggbb\", got " +
                     Describe(value));
}

}  // namespace

MeshParams::MeshParams(const Json& recipe) : recipe_(recipe) {
    read_.insert("generator");
}

// The key is noted even when it is absent, so RefuseUnread can list it as one this mesh knows. An
// explicit null counts as absent, and the pointer returned points into the recipe.
const Json* MeshParams::Find(std::string_view key) {
    read_.insert(std::string(key));
    if (!recipe_.is_object()) return nullptr;
    auto it = recipe_.find(key);
    return it == recipe_.end() || it->is_null() ? nullptr : &*it;
}

void MeshParams::Fail(std::string_view key, const std::string& what) {
    throw ValueError("parameter '" + std::string(key) + "': " + what);
}

float MeshParams::Number(std::string_view key, float fallback, float min, float max) {
    const Json* j = Find(key);
    if (!j) return fallback;
    if (!j->is_number()) Fail(key, "expected a number, got " + Describe(*j));
    double v = j->get<double>();
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
    if (!(v >= min && v <= max)) Fail(key, "expected a number " + Range(min, max) + ", got " + Describe(*j));
    return static_cast<float>(v);
}

int MeshParams::Integer(std::string_view key, int fallback, int min, int max) {
    const Json* j = Find(key);
    if (!j) return fallback;
    if (!j->is_number_integer()) Fail(key, "expected a whole number, got " + Describe(*j));
    // Compared as 64 bits before narrowing, so 3000000000 fails the range test instead of wrapping
    // into an int.
    auto v = j->get<int64_t>();
    if (v < min || v > max)
        Fail(key, "expected a whole number " + Range(static_cast<float>(min), static_cast<float>(max)) +
                      ", got " + Describe(*j));
    return static_cast<int>(v);
}

Vec3 MeshParams::Size(std::string_view key, const Vec3& fallback, float max) {
    const Json* j = Find(key);
    if (!j) return fallback;
    auto bad = [&] {
        Fail(key, "expected three numbers above 0 and up to " + Text(max) + ", got " + Describe(*j));
    };
    // The size is settled before the elements are indexed; bad never returns, because Fail throws.
    if (!j->is_array() || j->size() != 3) bad();
    float v[3];
    for (int i = 0; i < 3; ++i) {
        if (!(*j)[i].is_number()) bad();
        double d = (*j)[i].get<double>();
        if (!(d > 0 && d <= max)) bad();
        v[i] = static_cast<float>(d);
    }
    return {v[0], v[1], v[2]};
}

Color MeshParams::Colour(std::string_view key, const Color& fallback) {
    const Json* j = Find(key);
    if (!j) return fallback;
    if (j->is_string()) {
        const std::string& s = j->get_ref<const std::string&>();
        if (s.size() != 7 || s[0] != '#') Fail(key, "expected a colour \"#rrggbb\", got " + Describe(*j));
        // Two hex digits make one channel: in "#ff8000" byte(3) reads 8 and 0, so (8 * 16 + 0) /
        // 255 gives about 0.502.
        auto byte = [&](int at) {
            return (HexDigit(s[at], key, *j) * 16 + HexDigit(s[at + 1], key, *j)) / 255;
        };
        return {byte(1), byte(3), byte(5), 1};
    }
    auto bad = [&] { Fail(key, "expected [r, g, b] or [r, g, b, a] from 0 to 1, got " + Describe(*j)); };
    if (!j->is_array() || (j->size() != 3 && j->size() != 4)) bad();
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j->size(); ++i) {
        if (!(*j)[i].is_number()) bad();
        double d = (*j)[i].get<double>();
        if (!(d >= 0 && d <= 1)) bad();
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], c[3]};
}

bool MeshParams::Flag(std::string_view key, bool fallback) {
    const Json* j = Find(key);
    if (!j) return fallback;
    if (!j->is_boolean()) Fail(key, "expected true or false, got " + Describe(*j));
    return j->get<bool>();
}

std::string MeshParams::Choice(std::string_view key, std::initializer_list<std::string_view> choices) {
    // With the key absent the index is 0, so choices must hold at least one entry.
    return std::string(choices.begin()[ChoiceIndex(key, {choices.begin(), choices.size()})]);
}

std::size_t MeshParams::ChoiceIndex(std::string_view key, std::span<const std::string_view> choices) {
    const Json* j = Find(key);
    if (!j) return 0;
    std::string known;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (j->is_string() && j->get_ref<const std::string&>() == choices[i]) return i;
        known += (known.empty() ? "" : ", ") + std::string(choices[i]);
    }
    Fail(key, "expected one of " + known + ", got " + Describe(*j));
}

uint32_t MeshParams::Seed(std::string_view key, uint32_t fallback) {
    const Json* j = Find(key);
    if (!j) return fallback;
    if (!j->is_number_integer()) Fail(key, "expected a whole number, got " + Describe(*j));
    // Keeps the low 32 bits, so a negative seed is accepted: -1 becomes 4294967295.
    return static_cast<uint32_t>(j->get<int64_t>());
}

void MeshParams::RefuseUnread() const {
    if (!recipe_.is_object()) return;
    for (auto& [key, value] : recipe_.items()) {
        if (read_.count(key)) continue;
        std::string known;
        for (const std::string& k : read_)
            if (k != "generator") known += (known.empty() ? "" : ", ") + k;
        throw ValueError("unknown parameter '" + key + "' (this mesh reads " +
                         (known.empty() ? "none" : known) + ")");
    }
}

bool RegisterMesh(std::string name, ParamGenerator generator) {
    return MeshLibrary::Register(std::move(name), [generator](const Json& recipe) {
        MeshParams params(recipe);
        Mesh mesh = generator(params);
        // Has to follow the generator: a key counts as known only if this run read it, so one read
        // in a branch not taken is refused.
        params.RefuseUnread();
        return mesh;
    });
}

}  // namespace ls
