#pragma once

#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/core/Math.h"

namespace ls {

/// Colours along a line from time 0 to time 1: colour keys at times, blended linearly between two keys,
/// the first key's colour before it and the last key's after it. In files, 1 to 8 keys, each with a
/// time from 0 to 1 (kept in time order):
///   [{"time": 0, "color": [0, 0, 0]}, {"time": 1, "color": [1, 1, 1]}]
struct ColorGradient {
    struct Key {
        Color color;
        float time = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    static constexpr std::size_t kMaxKeys = 8;

    /// In time order.
    std::vector<Key> keys;

    /// The colour at `time`, clamped to [0, 1] first (not a number reads as 0); white without keys.
    Color Evaluate(float time) const;

    friend bool operator==(const ColorGradient&, const ColorGradient&) = default;
};
void ReadValue(ColorGradient& v, const Json& j, LoadContext& ctx);

}  // namespace ls
