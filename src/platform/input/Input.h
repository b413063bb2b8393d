#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ls {

enum class Key { W, A, S, D, Left, Right, Up, Down, LeftShift, Space, H, Escape, Tab, Return, Count };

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

/// The player's controls as the game reads them: keys, the two smoothed axes and the device tilt.
/// A window or a test sets the raw state between frames; the engine advances it at each frame start.
class Input {
  public:
    /// Device acceleration in g; x is the sideways tilt. Level and still without a sensor.
    Vec3 acceleration;
    /// How fast an axis moves towards a held key and back to rest, in units per second.
    float axisSensitivity = 3.0f;
    float axisGravity = 3.0f;

    bool GetKey(Key key) const { return down_[Index(key)]; }
    bool GetKeyDown(Key key) const { return down_[Index(key)] && !wasDown_[Index(key)]; }
    bool GetKeyUp(Key key) const { return !down_[Index(key)] && wasDown_[Index(key)]; }
    /// "Horizontal" (A/D, arrows left/right) or "Vertical" (W/S, arrows up/down), -1 to 1, smoothed.
    float GetAxis(std::string_view name) const;

    /// Fingers (and the held mouse) of this frame; a finger lifted since the last frame is listed once
    /// more with the phase Ended.
    const std::vector<Touch>& touches() const { return touches_; }
    /// Where the mouse is, held or not, in window pixels from the lower left corner.
    Vec2 mousePosition() const { return mousePosition_; }

    /// Raw state from the window or a test, applied at the next frame start.
    void SetKey(Key key, bool down) { pending_[Index(key)] = down; }
    /// A finger (or the mouse, kMouseFinger) is down at `position`, or lifted when `down` is false.
    void SetPointer(int fingerId, Vec2 position, bool down);
    void SetMousePosition(Vec2 position) { pendingMouse_ = position; }
    /// Takes the raw state for this frame and moves the axes by `dt` seconds.
    void BeginFrame(float dt);

  private:
    static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static float MoveAxis(float value, float target, float sensitivity, float gravity, float dt);

    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> pending_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> wasDown_{};
    float horizontal_ = 0;
    float vertical_ = 0;

    struct Pointer {
        int fingerId = 0;
        Vec2 position;
        bool down = false;
    };
    void UpdateTouches();
    std::vector<Pointer> pendingPointers_;  // raw, as last set
    std::vector<Touch> touches_;
    Vec2 mousePosition_, pendingMouse_;
};

}  // namespace ls
