/*
 * Loads scenes and templates from JSON files and checks both the objects they make and the
 * messages with which bad files are refused. The tests that need special content write it into a
 * temporary directory, which is searched together with the shared fixtures. Content is then either
 * loaded through the engine of a TestScene or only read and built through a SceneLibrary, which
 * needs no running scene; in both cases a refusal arrives as a ContentError. Loads through the
 * engine come in three forms: at once, at the end of the frame, and in the background over several
 * frames. The last tests hold the loader to its limits on objects, components and values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "support/Recorder.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

/// Every one of `parts` stands in `message`.
void ExpectMentions(const std::string& message, const std::vector<std::string>& parts) {
    // The parts are looked for separately, so their order in the message does not matter, and each
    // missing one is reported.
    for (const std::string& part : parts)
        EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
}

TEST(SceneLoad, BuildsHierarchyFieldsReferencesAndTemplateInstances) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    // CoreScene is a fixture, so the numbers and names expected below have to change together with
    // that file.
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
    // The object referred to is inactive, so this also shows that references resolve to objects
    // that are switched off.
    EXPECT_FALSE(r->other->activeSelf());

    GameObject* placed = scene->Find("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag(), "Thing");
    EXPECT_EQ(placed->transform().position(), (Vec3{0, 0, 50}));
    auto* thing = placed->GetComponent<Recorder>();
    // a reference inside a template points into the copy, not the prototype
    ASSERT_TRUE(thing->other);
    // Comparing addresses, not names, is what tells the copy's child from the prototype's child,
    // which has the same name.
    EXPECT_EQ(&thing->other.get()->transform(), placed->transform().Find("Child"));
}

TEST(SceneLoad, CopiesOfTemplatesAreNamedCloneAndReferToThemselves) {
    TestScene scene;
    auto tmpl = scene->content().GetTemplate("CoreThing");
    // Two copies of one template are made, so that a reference wrongly shared between them, or
    // left on the template, would show in at least one of the comparisons below.
    GameObject& a = scene->Instantiate(*tmpl, {5, 0, 0}, Quat::Identity());
    GameObject& b = scene->Instantiate(*tmpl, {6, 0, 0}, Quat::Identity());
    EXPECT_EQ(a.name(), "CoreThing(Clone)");
    EXPECT_EQ(a.GetComponent<Recorder>()->other.get(), &a.transform().Find("Child")->gameObject());
    EXPECT_EQ(b.GetComponent<Recorder>()->other.get(), &b.transform().Find("Child")->gameObject());
    // The child's world position follows its own root: x is 6 under the second copy, where the
    // first copy was placed at 5.
    EXPECT_NEAR(b.transform().Find("Child")->position().x, 6, 1e-6);
}

// Finds the Recorder number `index`, counted from 0 in the order GetComponents gives, on the
// object at `path` below `root`; an empty path means `root` itself. The result is null when the
// path leads nowhere or the object has too few Recorders, and most callers dereference it
// directly, so a wrong path there crashes the test instead of failing an expectation.
Recorder* RecorderAt(GameObject& root, const std::string& path, std::size_t index = 0) {
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!t) return nullptr;
    std::vector<Recorder*> found;
    t->gameObject().GetComponents(found);
    return index < found.size() ? found[index] : nullptr;
}

TEST(TemplateOverrides, ACopyOfACopySetsFieldsOfItsPartsAddsChildrenAndKeepsItsOwnReferences) {
    // Three layers are at work here: the base template OverrideCar, the template OverrideCarFast
    // that copies it, and the scene that places a copy named Car. The base has 1 in the root's
    // counter, while the finished car has 10.
    TestScene scene;
    scene->LoadSceneNow("OverrideScene");
    GameObject* car = scene->Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position(), (Vec3{0, 0, 5}));
    // the middle template's overrides, then the scene's, on top of the base template
    EXPECT_EQ(RecorderAt(*car, "")->counter, 10);
    EXPECT_EQ(RecorderAt(*car, "Body", 0)->counter, 2);
    EXPECT_EQ(RecorderAt(*car, "Body", 1)->counter, 21);
    EXPECT_EQ(RecorderAt(*car, "Body/Lamp")->counter, 30);
    EXPECT_FALSE(car->transform().Find("Body/Lamp")->gameObject().activeSelf());
    // in the scene a path starts at its top-level objects; in the template, below the template's root
    EXPECT_EQ(RecorderAt(*car, "")->other.get(), scene->Find("Marker"));
    // The lamp refers up to the root of its own copy, so the expected object is the car itself.
    EXPECT_EQ(RecorderAt(*car, "Body/Lamp")->other.get(), car);
    Recorder* extra = RecorderAt(*car, "Extra");
    // Asserted because Extra is a child that the overrides add; without it the next lines would
    // dereference null.
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->label, "extra!");
    EXPECT_EQ(&extra->other->transform(), car->transform().Find("Body"));

    // a copy made at run time has the template's overrides and its references point into the copy
    GameObject& copy = scene->Instantiate(*scene->content().GetTemplate("OverrideCarFast"));
    EXPECT_EQ(copy.name(), "OverrideCarFast(Clone)");
    EXPECT_EQ(RecorderAt(copy, "")->counter, 10);
    EXPECT_EQ(RecorderAt(copy, "Body", 1)->counter, 21);
    // The root's reference leads to the lamp here but to Marker in the scene above, because only
    // the scene's copy replaces it.
    EXPECT_EQ(&RecorderAt(copy, "")->other->transform(), copy.transform().Find("Body/Lamp"));
    EXPECT_EQ(RecorderAt(copy, "Body/Lamp")->other.get(), &copy);
    // the base template itself is untouched
    EXPECT_EQ(RecorderAt(scene->Instantiate(*scene->content().GetTemplate("OverrideCar")), "")->counter, 1);
}

// "Path:template" makes one of the copy's parts from another template: the copy's own references and
// overrides find their objects in the part put in its place, and children the base adds to the part stay.
TEST(TemplateOverrides, ACopyCanTakeAnotherTemplateForOneOfItsParts) {
    TempDir dir;
    // Only this one template is written; SwapBase and SwapPartB come from the fixtures. The two
    // overrides depend on each other: the counter is set on Part/Tip, an object that has to be
    // found in the part swapped in.
    dir.Write("templates/Swapped.json",
              R"({"template": "SwapBase", "name": "Swapped",
                  "set": {"Part:template": "SwapPartB", "Part/Tip:Recorder.counter": 5}})");
    TestScene scene;
    // This library is separate from the one the TestScene owns, since only this one knows the
    // temporary directory. The scene serves just to instantiate what it returns.
    SceneLibrary content(std::vector<std::filesystem::path>{dir.path(), FixtureDir()});
    GameObject& copy = scene->Instantiate(*content.GetTemplate("Swapped"));
    Transform* part = copy.transform().Find("Part");
    ASSERT_NE(part, nullptr);
    std::vector<std::string> children;
    for (Transform* child : part->children()) children.push_back(child->gameObject().name());
    // The vectors are compared element by element, so the order of the children counts as well as
    // their names.
    EXPECT_EQ(children, (std::vector<std::string>{"Extra", "Tip", "Mount"}));
    EXPECT_EQ(part->localPosition(), (Vec3{0, 0, 3}));
    EXPECT_EQ(copy.transform().Find("Part/Tip")->localPosition(), (Vec3{0, 2, 0}));
    // The label shows that the tip comes from SwapPartB, and the counter of 5 that the override
    // was applied to this new tip and not to the one it replaced.
    EXPECT_EQ(RecorderAt(copy, "Part/Tip")->label, "tipB");
    EXPECT_EQ(RecorderAt(copy, "Part/Tip")->counter, 5);
    // The root's reference was written for the old part, yet it has to end at the new tip, as both
    // are found by the same path.
    EXPECT_EQ(&RecorderAt(copy, "")->other->transform(), copy.transform().Find("Part/Tip"));
    // the base keeps its own part
    GameObject& base = scene->Instantiate(*content.GetTemplate("SwapBase"));
    EXPECT_EQ(RecorderAt(base, "Part/Tip")->label, "tipA");
    EXPECT_EQ(&RecorderAt(base, "")->other->transform(), base.transform().Find("Part/Tip"));

    struct Case {
        std::string set;
        std::vector<std::string> expected;
    };
    // An error is reported where its cause was written. Swapping in SwapPartC leaves no Part/Tip,
    // which breaks a reference held in SwapBase, so SwapBase.json is named as well as the scene's
    // file. A key that cannot be used as it stands, such as one with an empty path, is reported
    // against the field 'set'.
    const Case cases[] = {
        {R"({"Nope:template": "SwapPartB"})",
         {"'Nope:template': 'SwapBase' has no template copy at that path"}},
        {R"({"Wheel:template": "SwapPartB"})",
         {"SwapBase.json", "object 'SwapBase/Wheel'", "only a copy of a template can be made from another"}},
        {R"({"Part:template": "SwapPartC"})", {"SwapBase.json", "dangling reference 'Part/Tip'"}},
        {R"({"Part:template": 3})", {"field 'set'", "'Part:template': expected a template name, got 3"}},
        {R"({"Part:template": "Missing"})", {"object 'SwapBase/Part'", "no template 'Missing'"}},
        {R"({":template": "SwapPartB"})", {"field 'set'", "an empty path before ':'"}},
    };
    for (const Case& c : cases) {
        TempDir bad;
        bad.Write("scenes/Bad.json",
                  R"({"objects": [{"template": "SwapBase", "name": "Car", "set": )" + c.set + "}]}");
        SceneLibrary content(std::vector<std::filesystem::path>{bad.path(), FixtureDir()});
        // This text stays if nothing is thrown. It mentions no file, so content that is wrongly
        // accepted fails the check for Bad.json below.
        std::string message = "accepted";
        try {
            content.BuildScene("Bad", content.ReadScene("Bad"));
        } catch (const ContentError& e) {
            message = e.what();
        }
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        ExpectMentions(message, c.expected);
    }
}

TEST(TemplateOverrides, BadOverridesAndReferencesAreRefusedNamingFileObjectAndField) {
    struct Case {
        std::string set;  // the overrides of a copy of OverrideCar named "Car"
        std::vector<std::string> expected;
    };
    // Where the path of an override leads to an object, the message names that object, as in
    // 'Car/Body/Lamp'. Where it does not, as with Body/Nope, the message names the copy, 'Car',
    // and quotes the whole key. Keys that cannot be split into path, component and field are
    // reported against 'set' itself.
    const Case cases[] = {
        {R"({"Body/Nope:Recorder.counter": 1})",
         {"object 'Car'", "field 'set'", "'Body/Nope:Recorder.counter': the copy has no object 'Body/Nope'"}},
        {R"({"Nope.x": 1})", {"object 'Car'", "field 'Nope.x'", "unknown component type 'Nope'"}},
        {R"({"Body/Lamp:BoxCollider.size": [1, 1, 1]})",
         {"object 'Car/Body/Lamp'", "field 'BoxCollider.size'", "the object has no BoxCollider"}},
        {R"({"Body:Recorder#2.counter": 1})",
         {"object 'Car/Body'", "field 'Recorder#2.counter'", "no Recorder#2"}},
        {R"({"Body:Recorder#x.counter": 1})", {"field 'set'", "'#x' is not a component number"}},
        {R"({"Recorder.colour": 1})", {"object 'Car'", "field 'Recorder.colour'", "unknown field"}},
        {R"({"Body/Lamp:Recorder.counter": "x"})",
         {"object 'Car/Body/Lamp'", "field 'Recorder.counter'", "expected a whole number, got \"x\""}},
        {R"({"Body:size": 1})", {"field 'set'", "'size' is neither a field nor tag, layer"}},
        {R"({":Recorder.counter": 1})", {"field 'set'", "an empty path before ':'"}},
        {R"({"Body:position": [0, 0]})", {"object 'Car/Body'", "field 'position'", "[x, y, z]"}},
        {R"({"Recorder.other": "Nowhere"})",
         {"object 'Car'", "field 'Recorder.other'", "dangling reference 'Nowhere'"}},
        {R"([1])", {"object 'Car'", "field 'set'", "expected an object of overrides"}},
    };
    // Builds a scene from the given text and returns the message of its refusal, or "accepted". A
    // second text, when not empty, becomes the template Old next to it. The directory lasts for
    // one call, so no case sees the files of another.
    auto refusal = [](const std::string& sceneText, const std::string& templateText = "") -> std::string {
        TempDir dir;
        dir.Write("scenes/Bad.json", sceneText);
        if (!templateText.empty()) dir.Write("templates/Old.json", templateText);
        SceneLibrary content(std::vector<std::filesystem::path>{dir.path(), FixtureDir()});
        try {
            content.BuildScene("Bad", content.ReadScene("Bad"));
        } catch (const ContentError& e) {
            return e.what();
        }
        return "accepted";
    };
    for (const Case& c : cases) {
        // The override text is pasted in unquoted because it is JSON itself; that lets one case
        // pass an array where an object is expected.
        std::string message =
            refusal(R"({"objects": [{"template": "OverrideCar", "name": "Car", "set": )" + c.set + "}]}");
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        ExpectMentions(message, c.expected);
    }
    // Even an empty "set" is refused on an object that is not a copy of a template.
    std::string message = refusal(R"({"objects": [{"name": "A", "set": {}}]})");
    EXPECT_NE(message.find("\"set\" changes a copy of a template: it goes with \"template\""),
              std::string::npos)
        << message;
    // a template that still spells out its own name is told how to write the path
    message = refusal(R"({"objects": [{"template": "Old"}]})",
                      R"({"name": "Old", "components": [{"type": "Recorder", "other": "Old/Child"}],
                          "children": [{"name": "Child"}]})");
    // Paths in a template start below its root, so 'Old/Child' would mean a child named Old; the
    // message has to offer the shorter path.
    ExpectMentions(message,
                   {"Old.json", "field 'Recorder.other'", "dangling reference 'Old/Child'", "write 'Child'"});
}

TEST(SceneLoad, LoadingReplacesTheSceneAtTheEndOfTheFrameExceptSurvivors) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    // The keeper is made after CoreScene is loaded and marked before the next load is asked for;
    // without the mark it would belong to what the load replaces.
    GameObject& keeper = scene->CreateObject("ADD");
    scene->DontDestroyOnLoad(keeper);
    scene->LoadScene("CoreOther");
    // LoadScene only asks for the change. Until the frame has run, code in the old scene still
    // finds its objects.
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
    // The load cannot be finished yet, however fast the file is read, because no frame has run
    // since it was asked for.
    EXPECT_FALSE(load->isDone);
    float last = load->progress;
    int frames = 0;
    // the reading thread gets up to ten seconds; frames run much faster than that
    while (!load->isDone && frames < 10000) {
        // The engine has to be run for the load to complete, so each turn runs one frame and then
        // sleeps a millisecond to let the reading thread work. With 10000 turns the loop waits at
        // least ten seconds before it gives up.
        scene.Run(1);
        // Progress may stand still between frames but must not go back, or a loading bar drawn
        // from it would jump.
        EXPECT_GE(load->progress, last);
        last = load->progress;
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->isDone);
    // How many frames it takes depends on the reading thread, so only a lower bound is checked;
    // the next test covers the mode in which the count is fixed.
    EXPECT_GE(frames, 2);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_NE(scene->Find("Second"), nullptr);
}

TEST(SceneLoad, ABackgroundLoadOnFixedFramesFinishesOnTheThirdFrameHoweverFastItIsRead) {
    for (bool readFirst : {false, true}) {
        TestScene scene;
        // The engine is replaced by one that shares the content and preferences of the TestScene
        // but has loadsOnFixedFrames set. This happens before the first load, so both scenes go
        // through the new engine.
        EngineSetup fixedFrames{scene.content, scene.prefs};
        fixedFrames.loadsOnFixedFrames = true;
        scene.engine = std::make_unique<Engine>(std::move(fixedFrames));
        scene->LoadSceneNow("CoreScene");
        auto load = scene->LoadSceneAsync("CoreOther");
        // reading done before the first frame, or (most likely) not yet
        if (readFirst) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<float> progress;
        for (int frame = 0; frame < 3; ++frame) {
            scene.Run(1);
            progress.push_back(load->progress);
        }
        // The same three values are expected whether or not the reading was done first, so the
        // speed of the disk must not show in the frames. The values are compared exactly, with no
        // tolerance.
        EXPECT_EQ(progress, (std::vector<float>{0.1f, 0.9f, 1.0f})) << (readFirst ? "read first" : "");
        EXPECT_TRUE(load->isDone);
        EXPECT_NE(scene->Find("Second"), nullptr);
    }
}

// a scene of one chain of objects, `levels` deep
std::string DeepChildren(int levels) {
    // Each level opens an object and its "children" array, and the second loop closes them in
    // pairs. Two levels give L0 holding L1, whose own array stays empty, so `levels` is also the
    // number of objects.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST(SceneLoad, MinusZeroIsZeroForLayersAndNamedValues) {
    TempDir dir;
    // The table of malformed files below has -1 refused for both of these fields, so a check that
    // looked only at the minus sign would refuse -0 too. For wrapMode the test is that loading
    // does not throw.
    dir.Write("scenes/Zero.json",
              R"({"objects": [{"name": "A", "layer": -0, "components": [{"type": "Animation",
        "clips": [{"name": "C", "wrapMode": -0}]}]}]})");
    TestScene scene(dir.path());
    scene->LoadSceneNow("Zero");
    ASSERT_NE(scene->Find("A"), nullptr);
    EXPECT_EQ(scene->Find("A")->layer(), 0);
}

TEST(SceneLoad, ADeepButAllowedHierarchyLoads) {
    TempDir dir;
    // This is the deepest hierarchy allowed. The table below has the other side of the limit,
    // where 41 levels are refused as deeper than 40.
    dir.Write("scenes/Deep.json", DeepChildren(kMaxObjectDepth));
    TestScene scene(dir.path());
    scene->LoadSceneNow("Deep");
    EXPECT_EQ(scene->objectCount(), static_cast<std::size_t>(kMaxObjectDepth));
}

TEST(SceneLoad, MalformedFilesAreRefusedWithOneLineNamingFileObjectAndField) {
    struct Case {
        std::string scene;
        std::vector<std::string> expected;
    };
    // The large numbers sit just past a type's range: 2147483648 is 2^31, one more than a 32-bit
    // int holds, and 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were
    // narrowed. 1e39 is a valid double but lies beyond the largest float, about 3.4e38. For a
    // value that must be one of a set of names, the message also has to list names that would do,
    // such as "Once, Loop".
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
        // numbers that do not fit are refused, never wrapped round
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": 18446744073709551615}]}]})",
         {"object 'A'", "field 'Recorder.counter'", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": 2147483648}]}]})",
         {"field 'Recorder.counter'", "out of range"}},
        {R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
         {"field 'layer'", "layer number 0 to 31"}},
        {R"({"objects": [{"name": "A", "layer": -1}]})", {"field 'layer'", "layer number 0 to 31"}},
        {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", {"field 'position'", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clips": [{"name": "C", "wrapMode": -1}]}]}]})",
         {"field 'Animation.clips'", "-1 names no value", "Once, Loop"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Animation", "clips": [{"name": "C", "wrapMode": 1.5}]}]}]})",
         {"field 'Animation.clips'", "1.5 names no value"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "constraints": 18446744073709551615}]}]})",
         {"field 'Rigidbody.constraints'", "out of range"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "constraints": 1}]}]})",
         {"field 'Rigidbody.constraints'", "name no constraint"}},
        // values that would break the physics
        {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": 0}]}]})",
         {"field 'Rigidbody.mass'", "0 is out of bounds: must be above 0 and at most 1000000 kg"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": -5}]}]})",
         {"field 'Rigidbody.mass'", "-5 is out of bounds"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "drag": -1}]}]})",
         {"field 'Rigidbody.drag'", "must be at least 0"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]}]})",
         {"field 'BoxCollider.size'", "-2 is out of bounds: must be at least 0 and at most 1000000 m"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "SphereCollider", "radius": -0.5}]}]})",
         {"field 'SphereCollider.radius'", "-0.5 is out of bounds"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "CapsuleCollider", "height": 1e30}]}]})",
         {"field 'CapsuleCollider.height'", "1e+30 is out of bounds"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "bounciness": 2}]}]})",
         {"field 'BoxCollider.bounciness'", "at most 1"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "BikeController", "moveSpeed": 1e12}]}]})",
         {"field 'BikeController.moveSpeed'", "at most 1e+07 N"}},
        {R"({"objects": [{"name": "A", "position": [0, 0, 2e6]}]})",
         {"field 'position'", "at most 1000000 m"}},
        {DeepChildren(41), {"field 'children'", "objects nested deeper than 40 levels"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "mass": 1}]}]})",
         {"object 'A/B'", "field 'mass'", "unknown key"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Light", "lightType": 7}]}]})",
         {"object 'A'", "field 'Light.lightType'", "7 names no value", "Directional"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Light", "renderMode": "Bright"}]}]})",
         {"field 'Light.renderMode'", "unknown value \"Bright\"", "ForcePixel"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("scenes/Bad.json", c.scene);
        // Each case gets its own directory and engine, so nothing left from one refused load can
        // affect the next.
        TestScene scene(dir.path());
        try {
            scene->LoadSceneNow("Bad");
            // Reached only if the load did not throw. An exception of another type is not caught
            // here and fails the test through gtest.
            ADD_FAILURE() << "accepted: " << c.scene;
        } catch (const ContentError& e) {
            std::string message = e.what();
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            // Unlike the tests of overrides, this does not check for Bad.json in each message,
            // only in the cases that list it.
            ExpectMentions(message, c.expected);
        }
    }
}

/// The refusal of building scene `name` from `dir` (before the fixtures), or "accepted".
std::string Refusal(const TempDir& dir, const std::string& name, std::size_t* objects = nullptr) {
    // Reading and building are both inside the try, since a file can be refused when it is parsed
    // or later, when its templates are copied and its references resolved.
    SceneLibrary content(std::vector<std::filesystem::path>{dir.path(), FixtureDir()});
    try {
        ObjectTree tree = content.BuildScene(name, content.ReadScene(name));
        // The count is written only on success; after a refusal the caller's value is unchanged.
        if (objects) *objects = tree.objects.size();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

/// Templates T1 to T`levels`, each copying the one before fifty times; T1 has `components` Recorders.
void CopyingTemplates(const TempDir& dir, int levels, int components) {
    // The files grow by fifty short entries a level while the objects grow fiftyfold. T1 makes 1
    // object, T2 1 + 50 = 51, T3 1 + 50 x 51 = 2,551 and T4 1 + 50 x 2,551 = 127,551. Only the
    // copies of T1 carry components.
    std::string first = R"({"name": "T1", "components": [)";
    for (int i = 0; i < components; ++i) first += std::string(i ? ", " : "") + R"({"type": "Recorder"})";
    dir.Write("templates/T1.json", first + "]}");
    // Starts at 2 because T1 copies nothing; with one level only T1 is written.
    for (int level = 2; level <= levels; ++level) {
        std::string text = R"({"name": "T)" + std::to_string(level) + R"(", "children": [)";
        for (int i = 0; i < 50; ++i)
            text += std::string(i ? ", " : "") + R"({"template": "T)" + std::to_string(level - 1) +
                    R"(", "name": "C)" + std::to_string(i) + "\"}";
        dir.Write("templates/T" + std::to_string(level) + ".json", text + "]}");
    }
}

TEST(SceneLoad, WhatOneLoadMakesIsBoundedSoAFewSmallFilesCannotFillTheMemory) {
    struct Case {
        std::string name;
        int levels, components;  // of the copying templates
        std::string scene;
        std::vector<std::string> says;
    };
    const std::string tooManyComponents = [] {
        std::string text = R"({"objects": [{"name": "A", "components": [)";
        // The loop runs up to and including the limit, which makes one component too many.
        for (std::size_t i = 0; i <= kMaxObjectComponents; ++i)
            text += std::string(i ? ", " : "") + "{\"type\": \"Recorder\"}";
        return text + "]}]}";
    }();
    // Each case is built to meet its own limit first. Forty copies of T3 come to 102,040 objects,
    // while 39 would be 99,489 and fit. With ten components on each T1, 20,000 copies already use
    // up the 200,000 components at a little over 20,000 objects, well before the limit on objects.
    const Case cases[] = {
        // 50^4 = 6.25 million objects from 5 KB of files
        {"five levels of fifty copies",
         5,
         0,
         R"({"objects": [{"template": "T5", "name": "Bomb"}]})",
         {"Bomb.json", "object 'Bomb'", "T5.json", "T4.json", "field 'template'",
          "one load would make more than 100000 objects"}},
        // 2,551 objects for each copy of T3: forty copies are more than one load makes
        {"forty copies of a template of 2,551 objects",
         3,
         0,
         [] {
             std::string text = R"({"objects": [)";
             for (int i = 0; i < 40; ++i)
                 text += std::string(i ? ", " : "") + R"({"template": "T3", "name": "C"})";
             return text + "]}";
         }(),
         {"Bomb.json", "object 'C'", "field 'template'", "one load would make more than 100000 objects"}},
        {"ten components on each of the objects copied",
         4,
         10,
         R"({"objects": [{"template": "T4", "name": "Bomb"}]})",
         {"T4.json", "one load would make more than 200000 components"}},
        {"a thousand and one components on one object",
         0,
         0,
         tooManyComponents,
         {"Bomb.json", "object 'A'", "more than 1000 components on one object"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // With zero levels the scene stands alone and uses no templates.
        if (c.levels) CopyingTemplates(dir, c.levels, c.components);
        dir.Write("scenes/Bomb.json", c.scene);
        std::string message = Refusal(dir, "Bomb");
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": " << message;
        ExpectMentions(message, c.says);
    }
    // the largest real scene makes about 800 objects and 1,500 components: two levels of copies are fine
    TempDir dir;
    CopyingTemplates(dir, 3, 1);
    dir.Write("scenes/Fine.json", R"({"objects": [{"template": "T3", "name": "Fine"}]})");
    std::size_t objects = 0;
    EXPECT_EQ(Refusal(dir, "Fine", &objects), "accepted");
    // One T3, its 50 copies of T2 and their 2,500 copies of T1 make 2,551 objects, with one
    // Recorder on each of the 2,500.
    EXPECT_EQ(objects, 1u + 50 + 50 * 50);
}

TEST(SceneLoad, ReadingCostsInProportionToTheFile) {
    // the most objects one load may make, in one array, each referring to an object found by its path:
    // reading it once cost the square of the objects, in the parser and in resolving the references
    const std::size_t half = kMaxLoadObjects / 2 - 1;
    // The scene is P with `half` children, then `half` objects named A, then Z. That is 2 x half +
    // 2 objects, exactly the limit: 49,999 twice and 2 more make 100,000.
    std::string text = R"({"objects": [{"name": "P", "children": [)";
    for (std::size_t i = 0; i < half; ++i)
        text += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + "\"}";
    text += "]}";
    // References alternate between Z, the last object at the top level, and the last child of P.
    // Both lie at the far end of their lists, where a search from the front for each reference
    // would cost the most. Z is also defined after the objects that refer to it.
    for (std::size_t i = 0; i < half; ++i)
        text += std::string(R"(,{"name": "A", "components": [{"type": "Recorder", "other": )") +
                (i % 2 ? "\"Z\"" : "\"P/C" + std::to_string(half - 1) + "\"") + "}]}";
    TempDir dir;
    dir.Write("scenes/Wide.json", text + R"(, {"name": "Z"}]})");
    SceneLibrary content(std::vector<std::filesystem::path>{dir.path(), FixtureDir()});
    ObjectTree tree = content.BuildScene("Wide", content.ReadScene("Wide"));
    ASSERT_EQ(tree.objects.size(), kMaxLoadObjects);
    // P, the A objects and Z are the roots; the children of P count as objects but not as roots.
    ASSERT_EQ(tree.roots.size(), half + 2);
    GameObject* child = &tree.roots[0]->transform().GetChild(static_cast<int>(half - 1))->gameObject();
    std::size_t right = 0;
    // Root 0 is P, so the A with number i is root i + 1. Matches are counted and compared once, so
    // a fault in resolving gives one failure instead of tens of thousands.
    for (std::size_t i = 0; i < half; ++i)
        right +=
            tree.roots[i + 1]->GetComponent<Recorder>()->other.get() == (i % 2 ? tree.roots.back() : child);
    EXPECT_EQ(right, half);

    // one object more is refused
    dir.Write("scenes/Wider.json", text + R"(, {"name": "Z"}, {"name": "Y"}]})");
    ExpectMentions(Refusal(dir, "Wider"), {"Wider.json", "object 'Y'", "more than 100000 objects"});

    // a file at the size limit of empty objects (5.6 million) is refused as soon as it holds too many
    // values, without reading the rest: once this took about an hour
    std::string empty = R"({"objects": [{})";
    // The loop leaves room for one more ",{}" and the closing "]}", 5 bytes together, so the
    // finished file stays under the size limit. It is then the number of values that gets it
    // refused, not its length.
    empty.reserve(kMaxContentFileBytes);
    while (empty.size() + 5 < kMaxContentFileBytes) empty += ",{}";
    dir.Write("scenes/Empty.json", empty + "]}");
    // The outer object and its array are two values, and element 999998 is the 999,999th in the
    // array, which makes it value 1,000,001, the first one over the limit.
    ExpectMentions(Refusal(dir, "Empty"),
                   {"Empty.json", "refused at objects[999998]", "more than 1000000 values in one file"});
}

TEST(SceneLoad, ARefusedSceneLeavesTheRunningSceneInPlace) {
    TestScene scene;
    scene->LoadSceneNow("CoreScene");
    // LoadSceneNow reports a missing scene to its caller by throwing.
    EXPECT_THROW(scene->LoadSceneNow("NoSuchScene"), ContentError);
    EXPECT_NE(scene->Find("Root"), nullptr);
    // LoadScene has no caller left to throw to when the change is made at the end of the frame, so
    // the refusal goes to the log. Capturing starts before the request so that the message is
    // caught at whichever point it is written.
    Log::StartCapture();
    scene->LoadScene("NoSuchScene");
    scene.Run(1);
    std::string log = Log::StopCapture();
    EXPECT_NE(scene->Find("Root"), nullptr);
    EXPECT_NE(log.find("NoSuchScene.json"), std::string::npos) << log;
}

}  // namespace
}  // namespace ls::test
