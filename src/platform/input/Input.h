#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ls {

/// The keys the game reads, by the name of their default key. Which physical keys and gamepad buttons
/// press them is the players' choice (see ControlSettings).
enum class Key { W, A, S, D, Left, Right, Up, Down, LeftShift, Space, H, C, Escape, Tab, Return, Count };
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The two smoothed axes: "Horizontal" (A/D, arrows left/right) and "Vertical" (W/S, arrows up/down).
enum class Axis { Horizontal, Vertical };

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, or the mouse with its left button held (finger id kMouseFinger).
/// Positions are in window pixels from the lower left corner, y up.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};
constexpr int kMouseFinger = -1;

/// How a key axis moves in one frame: towards the held direction `target` (-1, 0 or 1) at
/// `sensitivity` units per second, back to 0 at `gravity` when nothing is held, and through 0 at once
/// when the opposite direction is held.
float MoveAxis(float value, float target, float sensitivity, float gravity, float dt);

/// The raw state the next frame start takes: what an event pump, a script or an autopilot set since the
/// last one. A recorded ride stores it frame by frame; a replay sets it back.
struct RawInput {
    struct Pointer {
        int fingerId = 0;
        Vec2 position;
        bool down = false;
        bool tapped = false;  // went down since the last frame start
        bool operator==(const Pointer&) const = default;
    };
    uint32_t keys = 0;  // bit i: key i is held or was pressed since the last frame start
    std::array<float, 2> analog{};
    Vec2 mouse;
    Vec3 acceleration;
    std::vector<Pointer> pointers;
    bool operator==(const RawInput&) const = default;
};

/// The player's controls as the game reads them: keys, the two smoothed axes, fingers and the device
/// tilt. A window's event pump or a test sets the raw state between frames; the engine advances it at
/// each frame start.
class Input {
  public:
    /// Device acceleration in g; x is the sideways tilt, positive to the right. Level and still
    /// without a sensor; the event pump writes it before each frame.
    Vec3 acceleration;
    /// How fast a key axis moves towards a held key and back to rest, in units per second.
    float axisSensitivity = 3.0f;
    float axisGravity = 3.0f;

    bool GetKey(Key key) const { return down_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)] && !wasDown_[Index(key)]; }
    bool GetKeyUp(Key key) const { return !down_[Index(key)] && wasDown_[Index(key)]; }
    /// "Horizontal" or "Vertical", -1 to 1; 0 for any other name.
    float GetAxis(std::string_view name) const;
    /// The keys' smoothed value, or a stick's when that is pushed further.
    float GetAxis(Axis axis) const;

    /// Fingers (and the held mouse) of this frame; a finger lifted since the last frame is listed once
    /// more with the phase Ended.
    const std::vector<Touch>& touches() const { return touches_; }
    /// Where the mouse is, held or not, in window pixels from the lower left corner.
    Vec2 mousePosition() const { return mousePosition_; }

    /// Raw state from the window or a test, applied at the next frame start. A key pressed and
    /// released again before that frame is down for that one frame, so no tap is lost.
    void SetKey(Key key, bool down);
    /// A stick's position on an axis, -1 to 1, past its dead zone; it lasts until set again.
    void SetAnalogAxis(Axis axis, float value) { pendingAnalog_[AxisIndex(axis)] = value; }
    /// A finger (or the mouse, kMouseFinger) is down at `position`, or lifted when `down` is false.
    /// A finger that goes down and up before the next frame is still seen for that frame.
    void SetPointer(int fingerId, Vec2 position, bool down);
    void SetMousePosition(Vec2 position) { pendingMouse_ = position; }
    /// The raw state as the next frame start would take it.
    RawInput Raw() const;
    /// Replaces the raw state, as if a pump had set exactly this since the last frame start.
    void SetRaw(const RawInput& raw);
    /// Takes the raw state for this frame and moves the axes by `dt` seconds.
    void BeginFrame(float dt);

  private:
    static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t AxisIndex(Axis axis) { return static_cast<std::size_t>(axis); }

    std::array<bool, kKeyCount> pending_{};
    std::array<bool, kKeyCount> tapped_{};  // pressed since the last frame start
    std::array<bool, kKeyCount> down_{};
    std::array<bool, kKeyCount> wasDown_{};
    std::array<float, 2> keyAxes_{};
    std::array<float, 2> analog_{};
    std::array<float, 2> pendingAnalog_{};

    using Pointer = RawInput::Pointer;
    void UpdateTouches();
    std::vector<Pointer> pendingPointers_;  // raw, as last set
    std::vector<Touch> touches_;
    Vec2 mousePosition_, pendingMouse_;
};

}  // namespace ls
