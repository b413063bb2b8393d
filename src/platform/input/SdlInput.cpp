/*
 * Drains SDL's event queue once a frame and keeps a picture of the keys, mouse and gamepads in
 * devices_, which mapper_ applies to the engine's Input under the player's settings. Mouse and
 * finger presses skip the mapper and go to Input as their events arrive. Window events set flags
 * such as quitRequested and resized, or pause and resume the game. BeginFrame ties this together
 * and must run before Input takes its raw state for the frame. Attach opens the gamepad layer and
 * Detach closes it; with no engine attached, pointer events go nowhere.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiNavigation.h"

namespace ls {

namespace {

// SDL's axes run from -32768 to 32767, so the lowest value divides to just below -1; the clamp in
// Stick takes care of that.
constexpr float kStickRange = 32767.0f;

// SDL's buttons in the order of PadButton, up to the D-pad
constexpr SDL_GameControllerButton kSdlButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                                    SDL_CONTROLLER_BUTTON_B,
                                                    SDL_CONTROLLER_BUTTON_X,
                                                    SDL_CONTROLLER_BUTTON_Y,
                                                    SDL_CONTROLLER_BUTTON_BACK,
                                                    SDL_CONTROLLER_BUTTON_GUIDE,
                                                    SDL_CONTROLLER_BUTTON_START,
                                                    SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                    SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// A button's place in this table is its index in GamepadState::buttons. The two triggers are
// missing because SDL reports them as axes. This checks the count but not the order, so a change
// to PadButton needs the same change here.
static_assert(std::size(kSdlButtons) == kPadButtonCount - 2);

// Gives -1 for a button outside the table, such as a paddle, and HandleEvent then ignores it.
int ButtonSlot(uint8_t sdlButton) {
    for (std::size_t i = 0; i < std::size(kSdlButtons); ++i)
        if (kSdlButtons[i] == sdlButton) return static_cast<int>(i);
    return -1;
}

float Stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    return std::clamp(SDL_GameControllerGetAxis(c, axis) / kStickRange, -1.0f, 1.0f);
}

// a menu or panel is up when a shown canvas holds a control the focus can go to; the ride's on-screen
// controls are not such controls
bool AnyMenuShown(Engine& engine) {
    for (Canvas* canvas : Canvas::All()) {
        // Canvas::All is not limited to one engine, so canvases of other engines are passed over.
        if (canvas->gameObject().engine() != &engine) continue;
        const CanvasLayout& layout = canvas->layout();
        for (int index : layout.controls()) {
            const Selectable* control = layout.elements()[index].control;
            if (control && UiNavigation::CanFocus(*control)) return true;
        }
    }
    return false;
}

// the mouse is over a control of a shown canvas, or holds one it went down on (and may have left)
bool MouseOnControl(Engine& engine, Vec2 mouse) {
    const Screen& screen = engine.screen();
    const Vec2 pixels{float(screen.width), float(screen.height)};
    for (Canvas* canvas : Canvas::All()) {
        if (canvas->gameObject().engine() != &engine) continue;
        if (canvas->pointers().HeldBy(kMouseFinger)) return true;
        const float scale = canvas->ScaleFor(pixels);
        // The mouse is in pixels and the layout in canvas units: at scale 2, pixel 600 is tested
        // as 300. A scale of 0 must be kept out of the division.
        if (scale > 0 && canvas->layout().HitTest({mouse.x / scale, mouse.y / scale})) return true;
    }
    return false;
}

}  // namespace

SdlInput::SdlInput() : SdlInput(ControlSettings::Defaults(KeyCodes())) {}

SdlInput::SdlInput(ControlSettings settings) : settings_(std::move(settings)) {}

void SdlInput::SetWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // SDL gives the mouse in window units, which differ from pixels on high-density screens: a
    // window 1280 wide with 2560 pixels gives a scale of 2. A window without size falls back to 1
    // instead of dividing by zero.
    scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight) : 1.0f;
    pixelHeight_ = pixelHeight;
}

// window coordinates from the top left to pixels from the lower left
Vec2 SdlInput::Pixels(int x, int y) const {
    // With 1440 pixels of height and a scale of 2, window y 100 becomes 1440 - 200 = 1240.
    return {static_cast<float>(x) * scaleX_,
            static_cast<float>(pixelHeight_) - static_cast<float>(y) * scaleY_};
}

SdlInput::~SdlInput() {
    // Detach clears engine_, so nothing is closed twice when it has already been called.
    if (engine_) Detach(*engine_);
}

KeyCodeOf SdlInput::KeyCodes() {
    return [](std::string_view name) -> int {
        // SDL wants a terminated string, which a string_view does not promise, hence the copy.
        std::string text(name);
        SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
        // The upper bound keeps each code usable as an index into keysDown and keysTapped.
        return code == SDL_SCANCODE_UNKNOWN || code >= DeviceState::kKeyCodes ? -1 : static_cast<int>(code);
    };
}

void SdlInput::Attach(Engine& engine) {
    engine_ = &engine;
    // A failure costs only the gamepads. controllersOpen_ then stays false, which makes OpenPad do
    // nothing and keeps Detach from quitting a subsystem that was never started.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0)
        controllersOpen_ = true;
    else
        Log::Warn("gamepads are not available: ", SDL_GetError());
}

void SdlInput::Detach(Engine&) {
    // The controllers must be closed while their subsystem still runs, so this comes before
    // SDL_QuitSubSystem.
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    devices_.pads.clear();
    if (controllersOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    controllersOpen_ = false;
    engine_ = nullptr;
}

// Returns true for device events it deals with and false for the rest, window events among them
// even when they change mouseInWindow. BeginFrame passes every event on to WindowEvent whatever
// the result.
bool SdlInput::HandleEvent(const SDL_Event& e) {
    const Screen* screen = engine_ ? &engine_->screen() : nullptr;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = e.key.keysym.scancode;
            // Scancode 0 is SDL's unknown key, and the bound protects the array index.
            if (code <= 0 || code >= DeviceState::kKeyCodes) return true;
            bool down = e.type == SDL_KEYDOWN;
            devices_.keysDown[code] = down;
            // A held key sends repeats, which must not count as new presses. The tap outlives a
            // release until BeginFrame has applied it.
            if (down && !e.key.repeat) devices_.keysTapped[code] = true;
            return true;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool motion = e.type == SDL_MOUSEMOTION;
            // fingers come as finger events of their own
            if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) return true;
            devices_.mouse = motion ? Pixels(e.motion.x, e.motion.y) : Pixels(e.button.x, e.button.y);
            devices_.mouseInWindow = true;
            if (engine_) engine_->input().SetMousePosition(devices_.mouse);
            // Only the left button acts as a finger. Other buttons, and motion without the left
            // one held, just update the position.
            if (!motion && e.button.button == SDL_BUTTON_LEFT)
                Pointer(kMouseFinger, devices_.mouse, e.type == SDL_MOUSEBUTTONDOWN);
            else if (motion && (e.motion.state & SDL_BUTTON_LMASK))
                Pointer(kMouseFinger, devices_.mouse, true);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = e.type != SDL_FINGERUP;
            // Only a finger that is down may take a new slot. The lift of an unknown one, for
            // instance after ReleaseEverything, gives -1 and is dropped.
            int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (slot < 0) return true;
            float w = screen ? float(screen->width) : 1.0f, h = screen ? float(screen->height) : 1.0f;
            // SDL gives fingers as 0 to 1 from the top left: (0.25, 0.25) on a 1280 by 720 screen
            // becomes pixel (320, 540).
            Pointer(slot, {e.tfinger.x * w, (1.0f - e.tfinger.y) * h}, down);
            if (!down) {
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
                liftedSlots_.push_back(slot);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event SDL's which is a device index, while in the removal and button events
            // it is the instance id.
            OpenPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = FindPad(e.cbutton.which)) {
                int slot = ButtonSlot(e.cbutton.button);
                if (slot < 0) return true;
                bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                pad->state.buttons[slot] = down;
                // Also marks the pad as used, which decides in ClosePad whether pulling it out
                // pauses the game.
                if (down) pad->state.tapped[slot] = pad->used = true;
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERSENSORUPDATE:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            return true;  // read before each frame, or announced as controller events
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) devices_.mouseInWindow = false;
            if (e.window.event == SDL_WINDOWEVENT_ENTER) devices_.mouseInWindow = true;
            return false;
        default:
            return false;
    }
}

void SdlInput::WindowEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quitRequested = true;
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
        ++fullScreenToggles;
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // keys and fingers let go of while the window was away would stay down for ever
            ReleaseEverything();
            // focusLost_ lets a repeated loss send only one pause, and a gain without a loss
            // before it send no resume.
            if (engine_ && !focusLost_) engine_->SendApplicationPause(true);
            focusLost_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (engine_ && focusLost_) engine_->SendApplicationPause(false);
            focusLost_ = false;
            break;
        default:
            break;
    }
}

void SdlInput::BeginFrame(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
        WindowEvent(e);
    }
    // Comes after the events, so pads plugged in during the loop are read and those pulled out are
    // gone.
    ReadPads();
    devices_.windowWidth = engine.screen().width;
    // the canvases' layouts may still list objects removed at the end of the last frame (a score
    // popup): bring them up to date before reading them
    const Vec2 pixels{float(engine.screen().width), float(engine.screen().height)};
    for (Canvas* canvas : Canvas::All())
        if (canvas->gameObject().engine() == &engine) canvas->Refresh(pixels);
    devices_.menuShown = AnyMenuShown(engine);
    // Once the mouse has left the window its last position is stale, so it no longer counts as
    // over a control.
    devices_.mouseOnControl = devices_.mouseInWindow && MouseOnControl(engine, devices_.mouse);
    mapper_.Apply(devices_, settings_, engine.input(), engine.time().unscaledDeltaTime);
    // One-frame marks are cleared only after the mapper has seen them; clearing them earlier would
    // lose taps made since the last frame. Freeing the lifted slots here lets new fingers use
    // those numbers again.
    devices_.keysTapped.reset();
    for (Pad& pad : pads_) pad.state.tapped = {};
    liftedSlots_.clear();
}

void SdlInput::ReadPads() {
    devices_.pads.clear();
    for (Pad& pad : pads_) {
        SDL_GameController* c = pad.controller;
        // SDL's stick y points down, so it is negated to give y up: a full push away from the
        // player reads -1 and becomes 1.
        pad.state.leftStick = {Stick(c, SDL_CONTROLLER_AXIS_LEFTX), -Stick(c, SDL_CONTROLLER_AXIS_LEFTY)};
        pad.state.leftTrigger = std::max(0.0f, Stick(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.state.rightTrigger = std::max(0.0f, Stick(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        float accel[3];
        // SDL reports metres per second squared, so 9.80665 becomes 1 g. When a read fails, the
        // pad keeps its last reading.
        if (SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL) &&
            SDL_GameControllerGetSensorData(c, SDL_SENSOR_ACCEL, accel, 3) == 0)
            pad.state.accelerometer = Vec3{accel[0], accel[1], accel[2]} / SDL_STANDARD_GRAVITY;
        const float dead = settings_.deadZone;
        // Once set, this stays set while the pad is plugged in. The dead zone keeps a slightly
        // drifting stick from counting as use: with 0.2, a value of 0.15 does not mark the pad and
        // 0.25 does.
        pad.used = pad.used ||
                   std::max(std::fabs(pad.state.leftStick.x), std::fabs(pad.state.leftStick.y)) > dead ||
                   pad.state.leftTrigger > dead || pad.state.rightTrigger > dead;
        devices_.pads.push_back(pad.state);
    }
}

void SdlInput::OpenPad(int deviceIndex) {
    if (!controllersOpen_) return;
    // Device indices shift as devices come and go, so the pad is remembered by its instance id,
    // which the later events carry.
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (FindPad(instance)) return;  // announced once at start and once more by the layer
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warn("cannot open gamepad ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    Pad pad;
    pad.instance = instance;
    pad.controller = c;
    // SDL leaves sensors off until asked. If enabling fails, the pad still works and ReadPads
    // leaves its accelerometer empty.
    bool tilt = SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(c);
    Log::Info("gamepad plugged in: ", name ? name : "unnamed", tilt ? ", with an accelerometer" : "");
    pads_.push_back(pad);
}

void SdlInput::ClosePad(int32_t instance) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->controller);
    // Copied out because the erase below invalidates the iterator.
    const bool used = it->used;
    pads_.erase(it);
    Log::Info("gamepad pulled out");
    // the player's pad gone: the game pauses as when the window loses the focus (where it is paused
    // already), and is not left marked as away
    if (used && engine_ && !focusLost_) {
        engine_->SendApplicationPause(true);
        engine_->SendApplicationPause(false);
    }
}

// Gives null for an unknown pad. The pointer leads into pads_, so do not keep it across OpenPad or
// ClosePad.
SdlInput::Pad* SdlInput::FindPad(int32_t instance) {
    for (Pad& pad : pads_)
        if (pad.instance == instance) return &pad;
    return nullptr;
}

int SdlInput::FingerSlot(int64_t touch, int64_t finger, bool create) {
    // The touch device is part of the key, so equal finger ids on two devices do not share a slot.
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // the lowest number no finger holds, so ids stay small however many touches come and go; a number
    // let go of since the last frame waits for that frame, so the lift is not lost
    auto taken = [&](int slot) {
        // With slots 0 and 1 held and 0 just lifted, a new finger gets 2 before the next frame and
        // 0 after it. Reusing 0 at once would make Input see one finger that jumped.
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& f) { return f.second == slot; }) ||
               std::find(liftedSlots_.begin(), liftedSlots_.end(), slot) != liftedSlots_.end();
    };
    // Counting up from 0 also keeps clear of kMouseFinger, which is -1.
    int slot = 0;
    while (taken(slot)) ++slot;
    fingers_[key] = slot;
    return slot;
}

void SdlInput::Pointer(int finger, Vec2 position, bool down) {
    if (engine_) engine_->input().SetPointer(finger, position, down);
}

void SdlInput::ReleaseEverything() {
    // Only held keys are dropped; keysTapped stays, so a press made just before still reaches the
    // mapper.
    devices_.keysDown.reset();
    if (!engine_) return;
    for (auto& [ids, slot] : fingers_) {
        engine_->input().SetPointer(slot, {}, false);
        liftedSlots_.push_back(slot);
    }
    // The real lifts that come later find no slot and are ignored, while a finger that is still
    // moving gets a new slot and begins as a new touch.
    fingers_.clear();
    // lets go of the mouse whether its press has reached the game yet or not
    engine_->input().SetPointer(kMouseFinger, devices_.mouse, false);
}

}  // namespace ls
