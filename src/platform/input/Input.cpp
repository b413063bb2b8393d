/*
 * Buffers raw input between frames and turns it into the state the game reads during one. The
 * setters write only pending fields, and BeginFrame moves these into the frame's fields, so keys,
 * axes and touches hold still until the next call. The acceleration is the exception: it is one
 * public field with no pending copy. Raw and SetRaw copy the pending side out and back, so SetRaw
 * must come before the BeginFrame it is meant for.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace ls {

float MoveAxis(float value, float target, float sensitivity, float gravity, float dt) {
    if (target == 0.0f) {
        float step = gravity * dt;
        // Landing on 0 within one step avoids swinging past it: at gravity 3 and dt 1/60 the step
        // is 0.05, so 0.04 becomes 0, not -0.01.
        return std::abs(value) <= step ? 0.0f : value - std::copysign(step, value);
    }
    // reversing direction snaps through zero, as keyboard axes usually do
    if (value * target < 0.0f) value = 0.0f;
    // Runs after the snap too, so -0.6 with target 1 ends this frame at 0.05, not at 0.
    float step = sensitivity * dt;
    return std::clamp(value + std::copysign(step, target), -1.0f, 1.0f);
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return GetAxis(Axis::Horizontal);
    if (name == "Vertical") return GetAxis(Axis::Vertical);
    return 0.0f;
}

float Input::GetAxis(Axis axis) const {
    float keys = keyAxes_[AxisIndex(axis)];
    float stick = analog_[AxisIndex(axis)];
    // Compared by size, sign kept: a stick at -0.8 beats keys at 0.5, and a tie goes to the keys.
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

void Input::SetKey(Key key, bool down) {
    pending_[Index(key)] = down;
    // A release leaves this flag set; only BeginFrame or SetRaw clears it.
    if (down) tapped_[Index(key)] = true;
}

RawInput Input::Raw() const {
    RawInput raw;
    // One bit per key in a 32-bit mask, so kKeyCount must not pass 32.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (pending_[i] || tapped_[i]) raw.keys |= 1u << i;
    raw.analog = pendingAnalog_;
    raw.mouse = pendingMouse_;
    raw.acceleration = acceleration;
    raw.pointers = pendingPointers_;
    return raw;
}

void Input::SetRaw(const RawInput& raw) {
    // Raw has merged taps into the held bits, so a tap set back here stays down until a later
    // SetRaw or SetKey releases it.
    for (std::size_t i = 0; i < kKeyCount; ++i) pending_[i] = (raw.keys >> i) & 1u;
    tapped_ = {};
    pendingAnalog_ = raw.analog;
    pendingMouse_ = raw.mouse;
    acceleration = raw.acceleration;
    pendingPointers_ = raw.pointers;
}

void Input::BeginFrame(float dt) {
    // Must come before down_ is overwritten, as GetKeyDown and GetKeyUp compare the two.
    wasDown_ = down_;
    for (std::size_t i = 0; i < kKeyCount; ++i) down_[i] = pending_[i] || tapped_[i];
    tapped_ = {};
    auto held = [this](Key a, Key b) { return GetKey(a) || GetKey(b); };
    // GetKey reads the down_ just filled. Opposite keys cancel to 0, which lets the axis fall back
    // at axisGravity.
    float h = (held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f);
    float v = (held(Key::W, Key::Up) ? 1.0f : 0.0f) - (held(Key::S, Key::Down) ? 1.0f : 0.0f);
    float& horizontal = keyAxes_[AxisIndex(Axis::Horizontal)];
    float& vertical = keyAxes_[AxisIndex(Axis::Vertical)];
    horizontal = MoveAxis(horizontal, h, axisSensitivity, axisGravity, dt);
    vertical = MoveAxis(vertical, v, axisSensitivity, axisGravity, dt);
    // A clamp alone would let NaN through, and it would then stay in the axis.
    for (float& a : pendingAnalog_) a = std::isfinite(a) ? std::clamp(a, -1.0f, 1.0f) : 0.0f;
    analog_ = pendingAnalog_;
    mousePosition_ = pendingMouse_;
    UpdateTouches();
}

void Input::SetPointer(int fingerId, Vec2 position, bool down) {
    for (Pointer& p : pendingPointers_)
        if (p.fingerId == fingerId) {
            p.position = position;
            p.down = down;
            p.tapped = p.tapped || down;
            return;
        }
    if (down) pendingPointers_.push_back({fingerId, position, true, true});
}

void Input::UpdateTouches() {
    // fingers that ended last frame are gone; the rest move on to this frame's phase
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        auto raw = std::find_if(pendingPointers_.begin(), pendingPointers_.end(),
                                [&](const Pointer& p) { return p.fingerId == t.fingerId; });
        // The lifted touch keeps its last position and ends with no movement.
        if (raw == pendingPointers_.end() || !raw->down) {
            t.deltaPosition = {};
            t.phase = TouchPhase::Ended;
            continue;
        }
        t.deltaPosition = {raw->position.x - t.position.x, raw->position.y - t.position.y};
        t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        t.position = raw->position;
    }
    for (const Pointer& p : pendingPointers_) {
        // a finger lifted again before this frame still begins here and ends on the next frame
        if (!p.down && !p.tapped) continue;
        bool known = std::any_of(touches_.begin(), touches_.end(),
                                 [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (!known) touches_.push_back({p.fingerId, p.position, {}, TouchPhase::Began});
    }
    // Only after touches_ has taken them in. A quick tap is listed as Began above and dropped
    // here; next frame it is not found, so it turns to Ended.
    std::erase_if(pendingPointers_, [](const Pointer& p) { return !p.down; });
    for (Pointer& p : pendingPointers_) p.tapped = false;
}

}  // namespace ls
