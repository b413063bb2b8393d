#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/core/Math.h"

namespace ls {

/// What a clip does at its ends.
enum class WrapMode {
    Once,         // stops at the end (at the start when running backwards), leaving the last pose
    Loop,         // starts over
    PingPong,     // runs back and forth
    ClampForever  // holds the end pose and keeps playing
};

template <>
struct EnumNames<WrapMode> {
    static constexpr std::array<std::string_view, 4> names{"Once", "Loop", "PingPong", "ClampForever"};
};

/// What a curve moves.
enum class AnimatedProperty {
    Position,  // the local position
    Rotation,  // the local rotation, as Euler angles in degrees
    UiOffset   // the RectTransform's anchoredPosition (x, y)
};

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::array<std::string_view, 3> names{"position", "rotation", "uiOffset"};
};

struct Keyframe {
    float time = 0;
    Vec3 value;  // z is unused for uiOffset
};

/// One property of one object over time: keys in time order, linearly interpolated, the first and last
/// held before and after.
struct AnimationCurve {
    /// Child path from the animated object ("Body/Icon"); empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Keyframe> keys;

    Vec3 Evaluate(float time) const;
};

/// A named set of curves, played by an Animation.
struct AnimationClip {
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    /// Seconds; in files it defaults to the time of the last key.
    float length = 0;
    std::vector<AnimationCurve> curves;
};

/// Reads {"name": "Slide", "wrapMode": "ClampForever", "length": 0.25,
///        "curves": [{"path": "Icon", "property": "uiOffset", "keys": [[0, 300, 0], [0.25, 0, 0]]}]};
/// a key is [time, x, y] for uiOffset and [time, x, y, z] otherwise.
void ReadValue(AnimationClip& clip, const Json& j, LoadContext& ctx);

}  // namespace ls
