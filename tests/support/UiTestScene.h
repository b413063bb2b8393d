#pragma once

// The control fixture (one control of each kind on a canvas) in a headless scene, with a finger and a
// mouse to press them.

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "support/TestScene.h"
#include "support/UiProbe.h"

namespace ls::test {

struct UiTestScene {
    TestScene scene;
    GameObject* root = nullptr;

    UiTestScene() {
        UiProbe::Log().clear();
        root = &scene->Instantiate(*scene->content().GetTemplate("UiControls"));
        scene.Run(1);
    }

    template <typename T>
    T& Get(const char* path) {
        return *root->transform().Find(path)->gameObject().GetComponent<T>();
    }
    Canvas& canvas() { return *root->GetComponent<Canvas>(); }

    /// Puts a finger down (or moves it) at a point of the window and runs a frame.
    void Press(Vec2 point, int finger = 0) {
        scene->input().SetPointer(finger, point, true);
        scene.Run(1);
    }
    void Release(Vec2 point, int finger = 0) {
        scene->input().SetPointer(finger, point, false);
        scene.Run(1);
    }
    void Click(Vec2 point, int finger = 0) {
        Press(point, finger);
        Release(point, finger);
    }
    void Key(ls::Key key) {
        scene->input().SetKey(key, true);
        scene.Run(1);
        scene->input().SetKey(key, false);
        scene.Run(1);
    }
    /// The calls made since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls;
        calls.swap(UiProbe::Log());
        return calls;
    }
};

}  // namespace ls::test
