#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Log.h"
#include "support/Recorder.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(SceneLoad, BuildsHierarchyFieldsReferencesAndTemplateInstances) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    EXPECT_EQ(scene->sceneName(), "CoreScene");
    GameObject* root = scene->Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 2);
    EXPECT_EQ(root->transform().position(), (Vec3{1, 2, 3}));
    auto* r = root->GetComponent<Recorder>();
    EXPECT_EQ(r->counter, 7);
    ASSERT_TRUE(r->other);
    EXPECT_EQ(r->other->Path(), "Root/Arm/Hand");
    EXPECT_FALSE(r->other->activeSelf());

    GameObject* placed = scene->Find("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag(), "Thing");
    EXPECT_EQ(placed->transform().position(), (Vec3{0, 0, 50}));
    auto* thing = placed->GetComponent<Recorder>();
    // a reference inside a template points into the copy, not the prototype
    ASSERT_TRUE(thing->other);
    EXPECT_EQ(&thing->other.get()->transform(), placed->transform().Find("Child"));
}

TEST(SceneLoad, CopiesOfTemplatesAreNamedCloneAndReferToThemselves) {
    TestScene scene;
    auto tmpl = scene->content().GetTemplate("CoreThing");
    GameObject& a = scene->Instantiate(*tmpl, {5, 0, 0}, Quat::Identity());
    GameObject& b = scene->Instantiate(*tmpl, {6, 0, 0}, Quat::Identity());
    EXPECT_EQ(a.name(), "CoreThing(Clone)");
    EXPECT_EQ(a.GetComponent<Recorder>()->other.get(), &a.transform().Find("Child")->gameObject());
    EXPECT_EQ(b.GetComponent<Recorder>()->other.get(), &b.transform().Find("Child")->gameObject());
    EXPECT_NEAR(b.transform().Find("Child")->position().x, 6, 1e-6);
}

TEST(SceneLoad, LoadingReplacesTheSceneAtTheEndOfTheFrameExceptSurvivors) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    GameObject& keeper = scene->CreateObject("ADD");
    scene->DontDestroyOnLoad(keeper);
    scene->LoadScene("CoreOther");
    EXPECT_NE(scene->Find("Root"), nullptr);
    scene.Run(1);
    EXPECT_EQ(scene->Find("Root"), nullptr);
    EXPECT_NE(scene->Find("Second"), nullptr);
    EXPECT_NE(scene->Find("ADD"), nullptr);
}

TEST(SceneLoad, BackgroundLoadReportsProgressAndCompletesOnALaterFrame) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    auto load = scene->LoadSceneAsync("CoreOther");
    EXPECT_FALSE(load->isDone);
    float last = load->progress;
    int frames = 0;
    // the reading thread gets up to ten seconds; frames run much faster than that
    while (!load->isDone && frames < 10000) {
        scene.Run(1);
        EXPECT_GE(load->progress, last);
        last = load->progress;
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->isDone);
    EXPECT_GE(frames, 2);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_NE(scene->Find("Second"), nullptr);
}

TEST(SceneLoad, MalformedFilesAreRefusedWithOneLineNamingFileObjectAndField) {
    struct Case {
        const char* scene;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",} ]})", {"Bad.json", "invalid JSON", "line 1"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         {"Bad.json", "object 'A'", "unknown component type 'Nope'"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "colour": 1}]}]}]})",
         {"object 'A/B'", "field 'Recorder.colour'", "unknown field"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": "seven"}]}]})",
         {"object 'A'", "field 'Recorder.counter'", "expected a whole number", "\"seven\""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "A/Missing"}]}]})",
         {"object 'A'", "field 'Recorder.other'", "dangling reference 'A/Missing'"}},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         {"object 'A'", "field 'position'", "[x, y, z]"}},
        {R"({"objects": [{"template": "NoSuchTemplate"}]})",
         {"field 'template'", "no template 'NoSuchTemplate'"}},
        {R"({"objects": [{"position": [0, 0, 0]}]})", {"field 'name'", "needs a \"name\""}},
        {R"({"objectz": []})", {"Bad.json", "array \"objects\""}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Light", "lightType": 7}]}]})",
         {"object 'A'", "field 'Light.lightType'", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Light", "renderMode": "Bright"}]}]})",
         {"field 'Light.renderMode'", "unknown value \"Bright\"", "ForcePixel"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "scenes" / "Bad.json") << c.scene;
        TestScene scene(dir.path());
        try {
            scene->LoadSceneNow("Bad");
            ADD_FAILURE() << "accepted: " << c.scene;
        } catch (const ContentError& e) {
            std::string message = e.what();
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            for (const std::string& part : c.expected)
                EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
        }
    }
}

TEST(SceneLoad, ARefusedSceneLeavesTheRunningSceneInPlace) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    EXPECT_THROW(scene->LoadSceneNow("NoSuchScene"), ContentError);
    EXPECT_NE(scene->Find("Root"), nullptr);
    Log::StartCapture();
    scene->LoadScene("NoSuchScene");
    scene.Run(1);
    std::string log = Log::StopCapture();
    EXPECT_NE(scene->Find("Root"), nullptr);
    EXPECT_NE(log.find("NoSuchScene.json"), std::string::npos) << log;
}

}  // namespace
}  // namespace ls::test
