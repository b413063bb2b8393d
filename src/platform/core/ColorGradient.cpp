/*
 * Blends a colour from time-ordered keys and reads such keys from JSON. Evaluate relies on the
 * order that ReadValue establishes by sorting; code that fills the keys itself must keep it too.
 */
#include "platform/core/ColorGradient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace ls {

Color ColorGradient::Evaluate(float time) const {
    if (keys.empty()) return Color::White();
    const float t = time >= 0 ? std::min(time, 1.0f) : 0.0f;
    if (t <= keys.front().time) return keys.front().color;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Stops at the first key at or after t, so a is the last key before it. With keys at 0.2
        // and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25.
        if (t > b.time) continue;
        const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
        return {Lerp(a.color.r, b.color.r, f), Lerp(a.color.g, b.color.g, f), Lerp(a.color.b, b.color.b, f),
                Lerp(a.color.a, b.color.a, f)};
    }
    return keys.back().color;
}

void ReadValue(ColorGradient& v, const Json& j, LoadContext& ctx) {
    const std::size_t count = ArrayLength(j);
    if (count < 1 || count > ColorGradient::kMaxKeys)
        throw ValueError("a gradient has 1 to " + std::to_string(ColorGradient::kMaxKeys) +
                         " colour keys, got " + std::to_string(count));
    // Keys are gathered in a local vector, so a throw part way leaves v as it was. A key without a
    // time keeps the default 0.
    std::vector<ColorGradient::Key> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Json& item = ArrayItem(j, i);
        const std::string where = "[" + std::to_string(i) + "]";
        if (!item.is_object()) throw ValueError(where + ": expected {\"time\": t, \"color\": [r, g, b]}");
        bool hasColor = false;
        for (auto& [key, value] : item.items()) {
            try {
                if (key == "time") {
                    ReadValue(keys[i].time, value, ctx);
                    CheckRange(keys[i].time, FieldRange{0, 1});
                } else if (key == "color") {
                    ReadValue(keys[i].color, value, ctx);
                    hasColor = true;
                } else {
                    throw ValueError("unknown key (a colour key has time and color)");
                }
            } catch (const ValueError& e) {
                // Puts the place in front of the reason, as in "[1].time: ...".
                throw ValueError(where + "." + key + ": " + e.what());
            }
        }
        if (!hasColor) throw ValueError(where + ": a colour key needs its color");
    }
    // Stable, because file order matters for keys that share a time: the first ends the blend
    // before it and the last starts the one after, which makes a hard edge.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    v.keys = std::move(keys);
}

}  // namespace ls
