/*
 * Follows a control's event to the component methods it calls: first the reflected method table,
 * then bindings read from scene JSON, then calls added in code. LoadWithCalls writes a small scene
 * around a given list of calls and returns the loading error as text, which serves both the
 * accepted and the refused bindings. Called methods leave a line in UiProbe's static log, which
 * outlives any one scene, so tests that read it directly clear it first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "support/TempDir.h"
#include "support/UiProbe.h"
#include "support/UiTestScene.h"

namespace ls::test {
namespace {

using Calls = std::vector<std::string>;

TEST(MethodReflection, MethodsAreListedWithTheKindOfTheirArgument) {
    const TypeInfo& type = UiProbe::StaticType();
    struct Case {
        const char* name;
        ArgType arg;
    };
    const Case cases[] = {{"Click", ArgType::None}, {"Flag", ArgType::Bool},  {"Steer", ArgType::Float},
                          {"Choose", ArgType::Int}, {"Say", ArgType::String}, {"Show", ArgType::Object}};
    for (const Case& c : cases) {
        const MethodInfo* method = type.FindMethod(c.name);
        ASSERT_NE(method, nullptr) << c.name;
        EXPECT_EQ(method->arg, c.arg) << c.name;
    }
    EXPECT_EQ(type.FindMethod("Nope"), nullptr);
    // The order matters as well as the names, because the error for an unknown method quotes the
    // available methods in this order.
    EXPECT_EQ(type.MethodList(), "Click, Flag, Steer, Choose, Say, Show, Reload, Open");

    TestScene scene;
    UiProbe::Log().clear();
    auto& probe = scene->CreateObject("P").AddComponent<UiProbe>();
    // Arguments of all kinds go through the one signature of `call`, so each is built here in the
    // kind the method declares: a float, a string and an object reference.
    type.FindMethod("Steer")->call(probe, 0.5f);
    type.FindMethod("Say")->call(probe, std::string("hi"));
    type.FindMethod("Show")->call(probe, MakeRef(&probe.gameObject()));
    EXPECT_EQ(UiProbe::Log(), (Calls{"Steer(0.5)", "Say(hi)", "Show(P)"}));
}

/// Writes a scene of a probe "P", a plain object "A" and a button "B" whose onClick (or a slider's
/// onValueChanged) is `calls`, and loads it.
std::string LoadWithCalls(const std::string& control, const std::string& calls, TempDir& dir) {
    // Opening an ofstream does not create missing folders, so this has to come first.
    std::filesystem::create_directories(dir.path() / "scenes");
    std::string event = control == "Slider" ? "onValueChanged" : "onClick";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the scene is loaded. `calls` is pasted in as raw JSON, which lets a case
    // supply an object where a list belongs.
    std::ofstream(dir.path() / "scenes" / "Bad.json")
        << R"({"objects": [{"name": "P", "components": [{"type": "UiProbe"}]}, {"name": "A"},
             {"name": "B", "components": [{"type": ")"
        << control << R"(", ")" << event << R"(": )" << calls << "}]}]}";
    // This scene is gone when the function returns, but Bad.json stays in `dir`, so a caller can
    // load it again into a scene of its own.
    TestScene scene(dir.path());
    try {
        scene->LoadSceneNow("Bad");
    } catch (const ContentError& e) {
        // Only a ContentError counts as a refusal; another exception type would escape and fail
        // the test. An empty result means the scene loaded.
        return e.what();
    }
    return "";
}

TEST(UiEvent, BindingsOfEveryArgumentKindCallTheirTargets) {
    TempDir dir;
    std::string error = LoadWithCalls("Button", R"([
        {"target": "P", "component": "UiProbe", "method": "Click"},
        {"target": "P", "component": "UiProbe", "method": "Flag", "arg": false},
        {"target": "P", "component": "UiProbe", "method": "Choose", "arg": 3},
        {"target": "P", "component": "UiProbe", "method": "Steer", "arg": -1},
        {"target": "P", "component": "UiProbe", "method": "Say", "arg": "go"},
        {"target": "P", "component": "UiProbe", "method": "Show", "arg": "A"}])",
                                      dir);
    ASSERT_EQ(error, "");
    TestScene scene(dir.path());
    scene->LoadSceneNow("Bad");
    // Cleared after loading, so the comparison sees just the calls made by OnSubmit, in the order
    // they are listed in the JSON.
    UiProbe::Log().clear();
    scene->Find("B")->GetComponent<Button>()->OnSubmit();
    EXPECT_EQ(UiProbe::Log(),
              (Calls{"Click", "Flag(false)", "Choose(3)", "Steer(-1)", "Say(go)", "Show(A)"}));
}

TEST(UiEvent, BadBindingsAreRefusedNamingFileObjectFieldAndCall) {
    struct Case {
        const char* control;
        const char* calls;
        const char* expected;
    };
    // Arguments are checked against the method's kind when the scene loads. A whole number suits a
    // float method, as Steer with -1 shows above, but 1.5 is refused for an int and "yes" is not
    // read as a bool. "value": true asks for the event's own value: onClick has none to give, and
    // the slider passes a float, which Choose cannot take.
    const Case cases[] = {
        {"Button", R"([{"target": "P", "component": "Nope", "method": "Click"}])",
         "unknown component 'Nope'"},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Stear"}])",
         "UiProbe has no method 'Stear' (it has Click, Flag, Steer"},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Steer"}])",
         "UiProbe.Steer takes a float: give \"arg\""},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Click", "arg": 1}])",
         "UiProbe.Click takes no argument"},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Flag", "arg": "yes"}])",
         "UiProbe.Flag arg: expected true or false"},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Choose", "arg": 1.5}])",
         "UiProbe.Choose arg: expected a whole number"},
        {"Button", R"([{"target": "P", "component": "UiProbe", "method": "Steer", "value": true}])",
         "this event has no value to pass"},
        {"Slider", R"([{"target": "P", "component": "UiProbe", "method": "Choose", "value": true}])",
         "UiProbe.Choose takes an int, but this event passes a float"},
        {"Button", R"([{"target": "A", "component": "UiProbe", "method": "Click"}])",
         "object 'A' has no UiProbe"},
        {"Button", R"([{"target": "Q", "component": "UiProbe", "method": "Click"}])",
         "dangling reference 'Q'"},
        {"Button", R"([{"component": "UiProbe", "method": "Click"}])", "missing \"target\""},
        {"Button", R"([{"targt": "P", "component": "UiProbe", "method": "Click"}])", "unknown key \"targt\""},
        {"Button", R"({"target": "P"})", "expected a list of calls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        TempDir dir;
        std::string message = LoadWithCalls(c.control, c.calls, dir);
        // Stops at a binding that was wrongly accepted, since an empty message would also fail
        // each of the searches below.
        ASSERT_NE(message, "") << "accepted";
        // The scene file itself spans several lines, so a message that echoed the raw JSON could
        // break this rule.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // The first letter is enough to tell the table's two controls apart: a Slider gives "field
        // 'Slider.onValueChanged'", a Button "field 'Button.onClick'".
        std::string field =
            std::string("field '") + c.control + (c.control[0] == 'S' ? ".onValueChanged'" : ".onClick'");
        for (std::string part :
             {std::string("Bad.json"), std::string("object 'B'"), field, std::string(c.expected)})
            EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
    }
}

TEST(UiEvent, CopiesOfATemplateCallTheirOwnObjects) {
    TestScene scene;
    auto& tmpl = *scene->content().GetTemplate("UiControls");
    GameObject& first = scene->Instantiate(tmpl);
    GameObject& second = scene->Instantiate(tmpl);
    // Both copies exist before either is checked, so a target left on the template, or shared
    // between the copies, fails for at least one of them.
    for (GameObject* copy : {&first, &second}) {
        const UiCall& call =
            copy->transform().Find("Play")->gameObject().GetComponent<Button>()->onClick.calls.at(0);
        EXPECT_EQ(call.target.get(), copy->transform().Find("Probe")->gameObject().GetComponent<UiProbe>());
    }
}

TEST(UiEvent, CodeMayAddCallsThatSuitTheMethod) {
    UiTestScene ui;
    Button& play = ui.Get<Button>("Play");
    auto& probe = *ui.root->transform().Find("Probe")->gameObject().GetComponent<UiProbe>();
    Log::StartCapture();
    // Steer takes a float and `true` is not converted to one. A call that does not fit is refused
    // with false and a log line, not an exception.
    EXPECT_FALSE(play.onHold.Add(probe, "Steer", true));
    EXPECT_FALSE(play.onHold.Add(probe, "Nope"));
    EXPECT_FALSE(play.onHold.Add(probe, "Steer", {}, true));  // a button has no value to pass
    EXPECT_NE(Log::StopCapture().find("UiProbe has no method 'Steer' taking a bool"), std::string::npos);
    EXPECT_TRUE(play.onHold.Add(probe, "Steer", 0.25f));
    ui.Press({150, 140});
    // The accepted call runs in the same press, after onClick's sibling event has reported
    // Flag(true). The single Steer entry shows that the refused calls left nothing behind.
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Steer(0.25)"}));
}

}  // namespace
}  // namespace ls::test
