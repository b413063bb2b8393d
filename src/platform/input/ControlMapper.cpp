#include "platform/input/ControlMapper.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ls {

namespace {

std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}

// keys that ride the bike; a shown menu keeps the gamepad's buttons off them
bool RidesTheBike(Key key) {
    return key == Key::W || key == Key::S || key == Key::LeftShift || key == Key::Space || key == Key::C;
}

// the stick furthest from rest on each axis, of all pads
Vec2 MergedStick(const std::vector<GamepadState>& pads, float deadZone) {
    Vec2 out;
    for (const GamepadState& pad : pads) {
        float x = ApplyDeadZone(pad.leftStick.x, deadZone);
        float y = ApplyDeadZone(pad.leftStick.y, deadZone);
        if (std::abs(x) > std::abs(out.x)) out.x = x;
        if (std::abs(y) > std::abs(out.y)) out.y = y;
    }
    return out;
}

}  // namespace

float MouseTilt(float mouseX, int windowWidth, float deadZone) {
    if (windowWidth <= 0 || !std::isfinite(mouseX)) return 0.0f;
    return ApplyDeadZone(2.0f * mouseX / static_cast<float>(windowWidth) - 1.0f, deadZone);
}

ControlMapper::Pressed ControlMapper::KeyState(Key key, const DeviceState& devices,
                                               const ControlSettings& settings, Vec2 stick) const {
    Pressed p;
    for (int code : settings.keys[Index(key)]) {
        if (code < 0 || code >= DeviceState::kKeyCodes) continue;
        p.down = p.down || devices.keysDown[code];
        p.tapped = p.tapped || devices.keysTapped[code];
    }
    bool padRides = !(devices.menuShown && RidesTheBike(key));
    for (const GamepadState& pad : devices.pads) {
        for (PadButton b : settings.padButtons[Index(key)]) {
            if (!padRides) break;
            p.down = p.down || pad.Pressed(b, settings.deadZone);
            if (b != PadButton::LeftTrigger && b != PadButton::RightTrigger)
                p.tapped = p.tapped || pad.tapped[static_cast<std::size_t>(b)];
        }
        if (!devices.menuShown) continue;
        // in menus A uses the focused control and B goes back; a press over within one batch of
        // events still counts, as for bound buttons
        auto press = [&](PadButton b) {
            p.down = p.down || pad.buttons[static_cast<std::size_t>(b)];
            p.tapped = p.tapped || pad.tapped[static_cast<std::size_t>(b)];
        };
        if (key == Key::Return) press(PadButton::A);
        if (key == Key::Escape) press(PadButton::B);
    }
    if (devices.menuShown) {
        if (key == Key::Left) p.down = p.down || stick.x <= -kStickAsArrow;
        if (key == Key::Right) p.down = p.down || stick.x >= kStickAsArrow;
        if (key == Key::Up) p.down = p.down || stick.y >= kStickAsArrow;
        if (key == Key::Down) p.down = p.down || stick.y <= -kStickAsArrow;
    }
    return p;
}

void ControlMapper::Apply(const DeviceState& devices, const ControlSettings& settings, Input& input,
                          float dt) {
    const Vec2 stick = MergedStick(devices.pads, settings.deadZone);
    std::array<Pressed, kKeyCount> pressed;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Key key = static_cast<Key>(i);
        Pressed p = pressed[i] = KeyState(key, devices, settings, stick);
        // a tap that is over already still shows for one frame
        if (p.tapped && !p.down) input.SetKey(key, true);
        input.SetKey(key, p.down);
    }
    input.SetAnalogAxis(Axis::Horizontal, stick.x);
    input.SetAnalogAxis(Axis::Vertical, stick.y);

    auto held = [&](Key a, Key b) {
        const Pressed& pa = pressed[Index(a)];
        const Pressed& pb = pressed[Index(b)];
        return pa.down || pa.tapped || pb.down || pb.tapped;
    };
    float target = (held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f);
    keyTilt_ = MoveAxis(keyTilt_, target, input.axisSensitivity, input.axisGravity, dt);
    input.acceleration = {Tilt(devices, settings, stick), 0.0f, 0.0f};
}

float ControlMapper::Tilt(const DeviceState& devices, const ControlSettings& settings, Vec2 stick) const {
    if (keyTilt_ != 0.0f) return keyTilt_;
    if (stick.x != 0.0f) return stick.x;
    // the pad's reading points away from the ground; the game's tilt is the pull of gravity, as a
    // phone's is, so a pad rolled to the right reads positive
    for (const GamepadState& pad : devices.pads)
        if (pad.accelerometer) return std::clamp(-pad.accelerometer->x, -1.0f, 1.0f);
    // a mouse that presses the throttle or the brake must not steer the bike into the side: it reads
    // level while it is on a control, and tilts again from where it is once it leaves
    if (settings.tiltEmulation == TiltEmulation::Mouse && devices.mouseInWindow && !devices.mouseOnControl)
        return MouseTilt(devices.mouse.x, devices.windowWidth, settings.deadZone);
    return 0.0f;
}

}  // namespace ls
