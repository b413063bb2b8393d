/*
 * Tests the scripts that play input into a running scene, first as text and then in action. The
 * parser tests check the exact refusals and their line numbers. The others build a ScriptScene,
 * which hands the parsed script to the engine as a service, loads the panels fixture, and steps
 * frames until the action is due. Results are read from the input state, from the player's failure
 * text and from UiProbe's log, which all the scenes share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "support/TestScene.h"
#include "support/UiProbe.h"

namespace ls::test {
namespace {

using namespace std::string_view_literals;

// A parse error is reported but does not stop the test, so a bad script shows up here first and
// then in the checks that follow.
std::shared_ptr<ScriptPlayer> Player(const std::string& text) {
    InputScript script = ParseInputScript(text, "play.txt");
    EXPECT_EQ(script.error, "");
    return std::make_shared<ScriptPlayer>(std::move(script), "play.txt");
}

// The panels fixture with a script playing against it.
struct ScriptScene {
    // Must stay declared before `scene`: members are initialised in declaration order, and the
    // scene is built with this player.
    std::shared_ptr<ScriptPlayer> player;
    TestScene scene;
    explicit ScriptScene(const std::string& text) : player(Player(text)), scene(FixtureDir(), 1, {player}) {
        // The log outlives each scene, so entries from an earlier test would break the exact
        // comparisons.
        UiProbe::Log().clear();
        scene->LoadSceneNow("ScriptPanels");
    }
    GameObject& Find(const char* path) {
        for (const auto& object : scene->objects())
            if (object && object->Path() == path) return *object;
        // Throwing lets the function return a reference, and the missing path becomes the test's
        // failure message.
        throw std::runtime_error(path);
    }
};

TEST(InputScript, EachMalformedLineIsRefusedWithItsNumber) {
    struct Case {
        std::string line, says;
    };
    const std::vector<Case> cases = {
        {"at x key W down", "expected seconds from 0 after 'at', got 'x'"},
        {"at -1 quit", "expected seconds from 0"},
        {"at 1e999 quit", "expected seconds from 0"},
        {"after 1 quit", "expected 'at SECONDS ...'"},
        {"at 1 jump", "unknown action 'jump' (key, press, invoke or quit)"},
        {"at 1 key Q tap", "unknown key 'Q'"},
        {"at 1 key Nonsense tap", "unknown key 'Nonsense'"},
        {"at 1 key W sideways", "expected down, up or tap after the key, got 'sideways'"},
        {"at 1 key", "expected 'key NAME down|up|tap'"},
        {"at 1 press", "expected 'press LABEL-OR-NAME'"},
        {"at 1 invoke Retry", "expected 'invoke Component.Operation [ARG]'"},
        {"at 1 invoke NoSuchThing.Go", "no component type 'NoSuchThing'"},
        {"at 1 invoke UiProbe.Fly", "UiProbe has no operation 'Fly' (it has Click"},
        {"at 1 invoke UiProbe.Choose two", "UiProbe.Choose needs a int argument, got 'two'"},
        {"at 1 invoke UiProbe.Click now", "UiProbe.Click takes no argument, got 'now'"},
        {"at 1 invoke UiProbe.Show", "UiProbe.Show needs an object argument"},
        {"at 1 quit now", "'quit' takes nothing more, got 'now'"},
        {"at 0.5 quit", "goes back in time"},
    };
    for (const Case& c : cases) {
        // a comment, a blank line and a good line come first: the bad one is line 4
        const InputScript script =
            ParseInputScript("# warm up\n\nat 1 key W down\n" + c.line + "\n", "play.txt");
        // The good third line has already been read by then, so this also checks that one bad line
        // discards the whole script.
        EXPECT_TRUE(script.actions.empty()) << c.line;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(script.error.rfind("play.txt:4: ", 0), 0u) << c.line << " -> " << script.error;
        EXPECT_NE(script.error.find(c.says), std::string::npos) << c.line << " -> " << script.error;
    }
}

TEST(InputScript, HostileTextIsRefusedInOneLine) {
    EXPECT_EQ(ParseInputScript("at 1 quit\nat 2\0 quit\n"sv, "s").error,
              "s:2: holds a NUL byte: not a text script");
    EXPECT_EQ(ParseInputScript("at 1 press " + std::string(2000, 'x') + "\n", "s").error,
              "s:1: line longer than 1000 bytes");
    std::string many;
    // Each line is 10 bytes, 100010 in all, which stays below 256 KiB so that only the line limit
    // can trip. Comment lines count towards it.
    for (int i = 0; i < 10001; ++i) many += "# nothing\n";
    EXPECT_EQ(ParseInputScript(many, "s").error, "s:10001: more than 10000 lines, not a script");
    // This text is also a single line far over 1000 bytes, so the expected message shows that the
    // size of the whole is checked first.
    EXPECT_EQ(ParseInputScript(std::string(300 * 1024, '#'), "s").error,
              "s: is larger than 256 KiB, not a script");
    // a key name with spaces, SDL's other names of the game's keys, comments after a line
    const InputScript good = ParseInputScript(
        "at 0 key Left Shift down # wheelie\nat 0.5 key Right Shift up\nat 1 key Keypad Enter tap\n", "s");
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.actions.size(), 3u);
    EXPECT_EQ(good.actions[0].key, Key::LeftShift);
    EXPECT_EQ(good.actions[1].key, Key::LeftShift);
    EXPECT_EQ(good.actions[2].key, Key::Return);
    EXPECT_EQ(good.actions[2].verb, ScriptAction::Verb::KeyTap);
}

TEST(InputScript, AKeyTapIsDownForOneFrameAtItsTime) {
    ScriptScene s("at 0.1 key Escape tap\n");
    std::vector<uint64_t> downFrames;
    for (int i = 0; i < 12; ++i) {
        s.scene.Run(1, 0.05f);
        if (s.scene->input().GetKey(Key::Escape)) downFrames.push_back(s.scene->time().frameCount);
    }
    // Two steps of 0.05 s reach the tap's 0.1 s, so the key reads down in frame 2 and must be up
    // again in the ten frames after it.
    EXPECT_EQ(downFrames, (std::vector<uint64_t>{2}));
    EXPECT_TRUE(s.player->finished());
    EXPECT_EQ(s.player->failure(), "");
}

TEST(InputScript, AHeldKeyStaysHeldWhateverAWindowsPumpReadsUntilLetGo) {
    ScriptScene s("at 0 key W down\nat 0.5 key W up\n");
    int held = 0;
    for (int i = 0; i < 40; ++i) {
        // a window's pump sets every key from the keyboard each frame: nothing is pressed there
        s.scene->input().SetKey(Key::W, false);
        s.scene.Run(1);
        held += s.scene->input().GetKey(Key::W) ? 1 : 0;
    }
    // At 60 frames a second the release at 0.5 s falls in frame 30, which leaves frames 1 to 29
    // held.
    EXPECT_EQ(held, 29);
}

TEST(InputScript, PressFindsTheOneShownButtonByLabelOrNameAndFailsOnNoneOrSeveral) {
    {
        ScriptScene s("at 0 press OPTIONS\n");
        s.scene.Run(2);
        EXPECT_EQ(s.player->failure(), "");
        EXPECT_EQ(UiProbe::Log(), (std::vector<std::string>{"Open(Options)"}));
        EXPECT_TRUE(s.Find("Canvas/Options").activeSelf());
    }
    {
        // Both twins are labelled SAME, so only the object's name can single one out.
        ScriptScene s("at 0 press Twin2\n");
        s.scene.Run(2);
        EXPECT_EQ(s.player->failure(), "") << "by the object's name";
    }
    {
        ScriptScene s("# none\nat 0 press CANCEL\n");
        s.scene.Run(2);
        EXPECT_EQ(s.player->failure(), "play.txt:2: no shown, usable button is labelled or named 'CANCEL'");
        EXPECT_TRUE(s.scene.system.shell->quitRequested()) << "the run stops";
    }
    {
        ScriptScene s("at 0 press SAME\n");
        s.scene.Run(2);
        EXPECT_EQ(s.player->failure(),
                  "play.txt:1: 2 buttons are labelled or named 'SAME': Canvas/Twin1, Canvas/Twin2");
    }
    {
        // a hidden button is not pressed
        ScriptScene s("at 0 press Twin1\n");
        s.Find("Canvas/Twin1").SetActive(false);
        s.scene.Run(2);
        EXPECT_NE(s.player->failure().find("no shown, usable button"), std::string::npos);
    }
}

TEST(InputScript, InvokeOpensAHiddenPanelAsItsMenuButtonDoesThenCallsTheOperation) {
    ScriptScene s("at 0.2 invoke UiProbe.Say hello there\n");
    // 0.2 s is 12 frames at 60 a second: 11 frames stop just short of it and two more pass it,
    // with one to spare for rounding.
    s.scene.Run(11);
    EXPECT_TRUE(UiProbe::Log().empty()) << "not before its time";
    s.scene.Run(2);
    EXPECT_EQ(s.player->failure(), "");
    // The order shows that the panel opens before the operation is called, and the argument keeps
    // its space.
    EXPECT_EQ(UiProbe::Log(), (std::vector<std::string>{"Open(Options)", "Say(hello there)"}));
    EXPECT_TRUE(s.Find("Canvas/Options").activeInHierarchy());
}

TEST(InputScript, InvokeFailsWithoutTheComponentInTheScene) {
    // The script parses, so PauseMenu is a known component type; the failure comes only when the
    // action runs and finds none in the scene.
    ScriptScene s("at 0 invoke PauseMenu.Resume\n");
    s.scene.Run(2);
    EXPECT_EQ(s.player->failure(), "play.txt:1: no PauseMenu in scene 'ScriptPanels'");
}

}  // namespace
}  // namespace ls::test
