/*
 * Evaluates keyframe curves and reads clips from JSON. Reading goes from clip to curve to key, and
 * an error thrown deep down is caught at each level and rethrown with its place in front, as in
 * "clip 'Slide': curve [0]: key [1]: times must not decrease". The checks made while reading, at
 * least one key per curve and times in order, are the ones the search in Evaluate depends on.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Json.h"

namespace ls {

// Rotation keys are interpolated as plain Euler numbers, so going from 350 to 10 degrees passes
// through 180 rather than taking the short way.
Vec3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. With keys at 0, 1 and 3 and time 2, next is the key at
    // 3 and the fraction is 0.5. The returns above ensure that next has a key before it and is not
    // the end. Two inner keys at one time make a jump, and the second of them counts from that
    // moment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // a.time <= time < b.time, so the span is never zero
    return Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

namespace {

// Turns a misspelt key into an error that lists the accepted ones, instead of silently leaving a
// default in place.
void RefuseUnknownKeys(const Json& j, std::initializer_list<std::string_view> known, const char* what) {
    for (auto& [key, value] : j.items())
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            std::string list;
            for (auto k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            throw ValueError("unknown key '" + key + "' (" + what + " has " + list + ")");
        }
}

Keyframe ReadKey(const Json& j, AnimatedProperty property, LoadContext& ctx) {
    bool flat = property == AnimatedProperty::UiOffset;
    std::size_t size = flat ? 3 : 4;
    // The shape is checked before any element is read, so the indexing below stays within the
    // array.
    if (!j.is_array() || j.size() != size ||
        !std::all_of(j.begin(), j.end(), [](auto& n) { return n.is_number(); }))
        throw ValueError(std::string("expected ") + (flat ? "[time, x, y]" : "[time, x, y, z]") + " for " +
                         std::string(EnumNames<AnimatedProperty>::names[static_cast<int>(property)]) +
                         ", got " + Describe(j));
    Keyframe key;
    ReadValue(key.time, j[0], ctx);
    ReadValue(key.value.x, j[1], ctx);
    ReadValue(key.value.y, j[2], ctx);
    if (!flat) ReadValue(key.value.z, j[3], ctx);
    if (key.time < 0) throw ValueError("key time " + Describe(j[0]) + " is negative");
    return key;
}

// The property is read before the keys, because it decides how many numbers a key has.
AnimationCurve ReadCurve(const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        throw ValueError("a curve is an object with \"property\" and \"keys\", got " + Describe(j));
    RefuseUnknownKeys(j, {"path", "property", "keys"}, "a curve");
    AnimationCurve curve;
    if (j.contains("path")) ReadValue(curve.path, j["path"], ctx);
    if (!j.contains("property"))
        throw ValueError("a curve needs a \"property\" (position, rotation or uiOffset)");
    ReadValue(curve.property, j["property"], ctx);
    // An empty array is refused here because the clip reader takes the last key of each curve for
    // the length.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        throw ValueError("a curve needs a non-empty array \"keys\"");
    const Json& keys = j["keys"];
    for (std::size_t k = 0; k < keys.size(); ++k) {
        try {
            curve.keys.push_back(ReadKey(keys[k], curve.property, ctx));
        } catch (const ValueError& e) {
            throw ValueError("key [" + std::to_string(k) + "]: " + e.what());
        }
        // Equal times pass, which allows a sudden jump.
        if (k > 0 && curve.keys[k].time < curve.keys[k - 1].time)
            throw ValueError("key [" + std::to_string(k) + "]: times must not decrease");
    }
    return curve;
}

}  // namespace

// The name is checked first, outside the try block, because later errors quote it. A failure up to
// that point leaves clip as it was; a later one leaves it partly filled.
void ReadValue(AnimationClip& clip, const Json& j, LoadContext& ctx) {
    if (!j.is_object())
        throw ValueError("an animation clip is an object with \"name\" and \"curves\", got " + Describe(j));
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        throw ValueError("an animation clip needs a \"name\" text");
    clip = AnimationClip{};
    clip.name = j["name"].get<std::string>();
    try {
        RefuseUnknownKeys(j, {"name", "wrapMode", "length", "curves"}, "a clip");
        if (j.contains("wrapMode")) ReadValue(clip.wrapMode, j["wrapMode"], ctx);
        if (j.contains("curves")) {
            const Json& curves = j["curves"];
            if (!curves.is_array()) throw ValueError("\"curves\" must be an array, got " + Describe(curves));
            for (std::size_t i = 0; i < curves.size(); ++i) {
                try {
                    clip.curves.push_back(ReadCurve(curves[i], ctx));
                } catch (const ValueError& e) {
                    throw ValueError("curve [" + std::to_string(i) + "]: " + e.what());
                }
                // Times are in order, so the last key is the latest. Curves ending at 0.25 and 0.4
                // give a length of 0.4.
                clip.length = std::max(clip.length, clip.curves.back().keys.back().time);
            }
        }
        // A given length replaces the derived one. A shorter one cuts the curves off, and a longer
        // one holds their last keys.
        if (j.contains("length")) {
            ReadValue(clip.length, j["length"], ctx);
            if (clip.length < 0) throw ValueError("length " + Describe(j["length"]) + " is negative");
        }
    } catch (const ValueError& e) {
        throw ValueError("clip '" + clip.name + "': " + e.what());
    }
}

}  // namespace ls
