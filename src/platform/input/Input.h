#pragma once

#include <array>
#include <string_view>

#include "platform/core/Math.h"

namespace ls {

enum class Key { W, A, S, D, Left, Right, Up, Down, LeftShift, Space, H, Escape, Count };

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

    /// Raw state from the window or a test, applied at the next frame start.
    void SetKey(Key key, bool down) { pending_[Index(key)] = down; }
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
};

}  // namespace ls
