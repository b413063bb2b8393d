#pragma once

// The controls' ride scene for tests: the input system, the chase camera and a rider with its controls,
// sounds and cockpit, with the modes stored before the ride as the pause menu would have left them.

#include "data/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Selectable.h"
#include "rider/InputSystem.h"
#include "support/RideFixture.h"

namespace ls::test {

struct ControlsFixture : RideFixture {
    InputSystem* input = nullptr;

    /// Stores the modes, loads the scene and runs the first frame, at whose end the input system has
    /// found the bike. `keyboard` is stored too: the pause menu copies it into the input system.
    void Begin(int steerMode, int throttleMode, bool keyboard = false, float steerSpeed = 14.0f,
               float fxVolume = 0.7f) {
        scene.prefs->SetInt(keys::kSteerMode, steerMode);
        scene.prefs->SetInt(keys::kThrottleMode, throttleMode);
        scene.prefs->SetFloat(keys::kSteerSpeed, steerSpeed);
        scene.prefs->SetFloat(keys::kFxVolume, fxVolume);
        scene.prefs->SetInt(keys::kVibrate, keys::kYes);
        scene.prefs->SetInt(keys::kUseKeyboard, keyboard ? keys::kYes : 0);
        Load("ControlsRide");
        input = scene->FindObjectOfType<InputSystem>();
        input->useKeyboard = keyboard;
        scene.Run(1);
    }
    Input& keys() { return scene->input(); }
    /// Holds or lets go of a key for the frames to come.
    void Hold(Key key, bool down) { keys().SetKey(key, down); }
    void Frame() { scene.Run(1); }
    float dt() const { return 1.0f / 60.0f; }
    /// The centre of an on-screen control below the input system's object, in window pixels (the
    /// test window is the canvas's size).
    Vec2 Centre(const std::string& path) {
        GameObject* go = Object(path);
        Selectable* control = go ? go->GetComponent<Selectable>() : nullptr;
        return control ? control->rect().center() : Vec2{-1, -1};
    }
    /// A finger (or the mouse) down on, or lifted from, the control at `path`.
    void Touch(int finger, const std::string& path, bool down) {
        keys().SetPointer(finger, Centre(path), down);
    }
    /// An object below the input system's, by its path ("Controls/SteerButtons").
    GameObject* Object(const std::string& path) {
        Transform* t = input->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace ls::test
