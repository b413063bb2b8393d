#include "platform/input/Input.h"

#include <algorithm>

namespace ls {

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    return 0.0f;
}

float Input::MoveAxis(float value, float target, float sensitivity, float gravity, float dt) {
    if (target == 0.0f) {
        float step = gravity * dt;
        return std::abs(value) <= step ? 0.0f : value - std::copysign(step, value);
    }
    // reversing direction snaps through zero, as keyboard axes usually do
    if (value * target < 0.0f) value = 0.0f;
    float step = sensitivity * dt;
    return std::clamp(value + std::copysign(step, target), -1.0f, 1.0f);
}

void Input::BeginFrame(float dt) {
    wasDown_ = down_;
    down_ = pending_;
    auto held = [this](Key a, Key b) { return GetKey(a) || GetKey(b); };
    float h = (held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f);
    float v = (held(Key::W, Key::Up) ? 1.0f : 0.0f) - (held(Key::S, Key::Down) ? 1.0f : 0.0f);
    horizontal_ = MoveAxis(horizontal_, h, axisSensitivity, axisGravity, dt);
    vertical_ = MoveAxis(vertical_, v, axisSensitivity, axisGravity, dt);
}

}  // namespace ls
