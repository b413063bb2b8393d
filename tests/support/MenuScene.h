#pragma once

// A menu scene for tests: its canvas's objects found by path, read and pressed as a player would.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/TestScene.h"

namespace ls::test {

struct MenuScene {
    TestScene scene;

    explicit MenuScene(std::filesystem::path content = FixtureDir()) : scene(std::move(content)) {}

    /// The object at that path below the canvas, shown or not.
    GameObject& At(const std::string& path) {
        Transform* found = scene->Find("Canvas")->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    std::string Text(const std::string& path) { return At(path).GetComponent<Label>()->text(); }
    /// Presses the button as Enter would, then lets a frame run.
    void Press(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path << " is hidden";
        At(path).GetComponent<Button>()->OnSubmit();
        scene.Run(1);
    }
    int Stored(std::string_view key) { return scene.prefs->GetInt(key); }
};

}  // namespace ls::test
