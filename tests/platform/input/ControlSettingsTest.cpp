#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "platform/core/Log.h"
#include "platform/input/ControlSettings.h"
#include "support/KeyCodes.h"
#include "support/TempDir.h"

namespace ls {
namespace {

using test::KeyCode;
const KeyCodeOf kCodes = KeyCode;

// Keeps the order of the names, because bindings are compared as ordered lists.
std::vector<int> Codes(std::initializer_list<std::string_view> names) {
    std::vector<int> out;
    for (auto n : names) out.push_back(KeyCode(n));
    return out;
}

// Built once on first use and shared by the tests as a constant, so none of them can change what
// the others compare with.
const ControlSettings& Defaults() {
    static const ControlSettings kDefaults = ControlSettings::Defaults(kCodes);
    return kDefaults;
}

std::size_t At(Key key) {
    return static_cast<std::size_t>(key);
}

TEST(ControlSettings, DefaultsBindTheGameKeysTheirOwnKeysAndThePadItsButtons) {
    const ControlSettings& s = Defaults();
    EXPECT_EQ(s.keys[At(Key::W)], Codes({"W"}));
    EXPECT_EQ(s.keys[At(Key::LeftShift)], Codes({"Left Shift", "Right Shift"}));
    EXPECT_EQ(s.keys[At(Key::Escape)], Codes({"Escape", "AC Back"}));
    EXPECT_EQ(s.keys[At(Key::Return)], Codes({"Return", "Keypad Enter"}));
    // Triggers are bound like buttons, although the pad reports them as a value.
    EXPECT_EQ(s.padButtons[At(Key::W)], std::vector<PadButton>{PadButton::RightTrigger});
    EXPECT_EQ(s.padButtons[At(Key::S)], std::vector<PadButton>{PadButton::LeftTrigger});
    EXPECT_EQ(s.padButtons[At(Key::Left)], std::vector<PadButton>{PadButton::DpadLeft});
    EXPECT_EQ(s.padButtons[At(Key::Escape)], (std::vector<PadButton>{PadButton::Start, PadButton::Back}));
    EXPECT_FLOAT_EQ(s.deadZone, 0.2f);
    EXPECT_EQ(s.tiltEmulation, TiltEmulation::Mouse);
}

// Ties the text written for the player to the defaults in the code: if one changes without the
// other, this fails.
TEST(ControlSettings, TheDefaultFileReadsBackAsTheDefaults) {
    ControlsFile parsed = ParseControls(DefaultControlsText(), "controls.ini", kCodes);
    // The streamed part is evaluated only when the expectation fails, that is when there is a
    // warning, so front() is never called on an empty list.
    EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings.front();
    EXPECT_EQ(parsed.settings.keys, Defaults().keys);
    EXPECT_EQ(parsed.settings.padButtons, Defaults().padButtons);
    EXPECT_EQ(parsed.settings.deadZone, Defaults().deadZone);
}

TEST(ControlSettings, RebindsKeysButtonsDeadZoneAndTilt) {
    // Also covers the liberties a player may take: comments, a Windows line end, spaces around
    // names, any letter case, and an underscore in place of a space.
    ControlsFile parsed = ParseControls(
        "# mine\n"
        "[Keyboard]\r\n"
        "  throttle = I, Up\n"
        "steer_left = J\n"
        "Horn = none\n"
        "[gamepad]\n"
        "wheelie = Right Shoulder, x\n"
        "dead zone = 0.35\n"
        "[tilt]\n"
        "emulation = Stick\n",
        "controls.ini", kCodes);
    EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings.front();
    const ControlSettings& s = parsed.settings;
    EXPECT_EQ(s.keys[At(Key::W)], Codes({"I", "Up"}));
    EXPECT_EQ(s.keys[At(Key::A)], Codes({"J"}));
    // "none" is a valid value that leaves the action without a key; it does not fall back to the
    // default.
    EXPECT_TRUE(s.keys[At(Key::Space)].empty());
    // Steering left has two game keys. The file rebinds Key::A, while Key::Left keeps its arrow.
    EXPECT_EQ(s.keys[At(Key::Left)], Codes({"Left"})) << "the arrows always steer";
    EXPECT_EQ(s.padButtons[At(Key::LeftShift)],
              (std::vector<PadButton>{PadButton::RightShoulder, PadButton::X}));
    EXPECT_FLOAT_EQ(s.deadZone, 0.35f);
    EXPECT_EQ(s.tiltEmulation, TiltEmulation::Stick);
}

TEST(ControlSettings, EachBrokenLineIsNamedAndKeepsItsDefault) {
    struct Case {
        const char* text;
        const char* warning;  // part of the one warning
    };
    // Every text has one mistake and must give one warning, so lines below an unknown or unclosed
    // section header are skipped without a warning of their own. "0.2x" and "nan" are there
    // because a lenient number conversion would accept them. Unprintable bytes are shown as
    // question marks; the last expected text is split in two because two question marks followed
    // by a quote can be read as a trigraph.
    const Case cases[] = {
        {"[keyboard]\nthrottle = Lft Shift\n",
         "controls.ini:2: unknown key 'Lft Shift' for throttle; keeping W"},
        {"[keyboard]\nnitro = N\n", "controls.ini:2: unknown action 'nitro'"},
        {"[keyboard]\nthrottle W\n", "controls.ini:2: expected 'name = value'"},
        {"throttle = W\n", "controls.ini:1: 'throttle' comes before any [keyboard]"},
        {"[keys]\nthrottle = I\n", "controls.ini:1: unknown section '[keys]'"},
        {"[keyboard\nthrottle = I\n", "controls.ini:1: unclosed section header"},
        {"[gamepad]\nhorn = Z\n", "controls.ini:2: unknown gamepad button 'Z' for horn; keeping B"},
        {"[gamepad]\nsteer left = X\n", "controls.ini:2: unknown gamepad setting 'steer left'"},
        {"[gamepad]\ndead zone = 2\n", "controls.ini:2: dead zone must be a number from 0 to 0.9, got '2'"},
        {"[gamepad]\ndead zone = -0.1\n", "got '-0.1'"},
        {"[gamepad]\ndead zone = 0.2x\n", "got '0.2x'"},
        {"[gamepad]\ndead zone = nan\n", "got 'nan'"},
        {"[tilt]\nemulation = wobble\n",
         "controls.ini:2: tilt emulation must be mouse or stick, got 'wobble'"},
        {"[tilt]\nmode = mouse\n", "controls.ini:2: unknown tilt setting 'mode'"},
        {"\n\n[keyboard]\n\x01\xff = \x02\n",
         "controls.ini:4: unknown action '?"
         "?'"},
    };
    for (const Case& c : cases) {
        ControlsFile parsed = ParseControls(c.text, "controls.ini", kCodes);
        // An assertion rather than an expectation, because the next line reads the first warning.
        ASSERT_EQ(parsed.warnings.size(), 1u) << c.text;
        EXPECT_NE(parsed.warnings[0].find(c.warning), std::string::npos) << parsed.warnings[0];
        EXPECT_EQ(parsed.settings.keys, Defaults().keys) << c.text;
        EXPECT_EQ(parsed.settings.padButtons, Defaults().padButtons) << c.text;
        EXPECT_EQ(parsed.settings.deadZone, Defaults().deadZone) << c.text;
        EXPECT_EQ(parsed.settings.tiltEmulation, Defaults().tiltEmulation) << c.text;
    }
}

TEST(ControlSettings, ARefusedLineKeepsWhatAnEarlierLineSetAndSaysSo) {
    ControlsFile parsed = ParseControls(
        "[keyboard]\nthrottle = I\nthrottle = Nope\n[gamepad]\nhorn = X\nhorn = Z\ndead zone = 0.3\n"
        "dead zone = 7\n[tilt]\nemulation = stick\nemulation = wobble\n",
        "controls.ini", kCodes);
    const char* warnings[] = {
        "controls.ini:3: unknown key 'Nope' for throttle; keeping what line 2 set",
        "controls.ini:6: unknown gamepad button 'Z' for horn; keeping what line 5 set",
        "controls.ini:8: dead zone must be a number from 0 to 0.9, got '7'; keeping what "
        "line 7 set",
        "controls.ini:11: tilt emulation must be mouse or stick, got 'wobble'; keeping "
        "what line 10 set"};
    ASSERT_EQ(parsed.warnings.size(), std::size(warnings));
    for (std::size_t i = 0; i < std::size(warnings); ++i) EXPECT_EQ(parsed.warnings[i], warnings[i]);
    EXPECT_EQ(parsed.settings.keys[At(Key::W)], Codes({"I"}));
    EXPECT_EQ(parsed.settings.padButtons[At(Key::Space)], std::vector<PadButton>{PadButton::X});
    EXPECT_FLOAT_EQ(parsed.settings.deadZone, 0.3f);
    EXPECT_EQ(parsed.settings.tiltEmulation, TiltEmulation::Stick);
}

TEST(ControlSettings, GoodLinesAroundABadOneStillCount) {
    // Two warnings, for the brake's key and for the unknown section. The wheelie line below that
    // section adds none, and its J is not bound.
    ControlsFile parsed = ParseControls(
        "[keyboard]\nthrottle = I\nbrake = ???\nhorn = K\n[bogus]\nwheelie = J\n", "c.ini", kCodes);
    EXPECT_EQ(parsed.warnings.size(), 2u);
    EXPECT_EQ(parsed.settings.keys[At(Key::W)], Codes({"I"}));
    EXPECT_EQ(parsed.settings.keys[At(Key::S)], Codes({"S"}));
    EXPECT_EQ(parsed.settings.keys[At(Key::Space)], Codes({"K"}));
    EXPECT_EQ(parsed.settings.keys[At(Key::LeftShift)], Codes({"Left Shift", "Right Shift"}))
        << "under an unknown section";
}

TEST(ControlSettings, AHugeFileIsRefusedWhole) {
    // The filler is a comment line and harmless as such, so the size alone is the reason for
    // refusing. The valid throttle line before it is dropped as well.
    std::string text = "[keyboard]\nthrottle = I\n" + std::string(70 * 1024, '#');
    ControlsFile parsed = ParseControls(text, "controls.ini", kCodes);
    ASSERT_EQ(parsed.warnings.size(), 1u);
    EXPECT_NE(parsed.warnings[0].find("controls.ini: is larger than 64 KiB"), std::string::npos);
    EXPECT_EQ(parsed.settings.keys, Defaults().keys);
}

TEST(ControlSettings, AMissingFileIsWrittenWithTheDefaultsAndAFolderInItsPlaceGivesThem) {
    test::TempDir dir;
    auto file = ControlsFilePath(dir.path());
    // The file does not exist yet: loading returns the defaults and writes them out, so that the
    // player has something to edit.
    ControlSettings first = LoadControls(file, kCodes);
    EXPECT_EQ(first.keys, Defaults().keys);
    std::ifstream in(file);
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, DefaultControlsText());

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the file is loaded again.
    std::ofstream(file) << "[keyboard]\nthrottle = I\nbrake = nope\n";
    Log::StartCapture();
    ControlSettings second = LoadControls(file, kCodes);
    std::string log = Log::StopCapture();
    EXPECT_EQ(second.keys[At(Key::W)], Codes({"I"}));
    // The warning carries the full path and the line, so that the player can find the place; the
    // good throttle line has still been applied.
    EXPECT_NE(log.find(file.string() + ":3: unknown key 'nope' for brake; keeping S"), std::string::npos)
        << log;

    std::filesystem::remove(file);
    // A folder with the file's name can neither be read nor replaced by a fresh file, so the load
    // has to fall back to the defaults and say so.
    std::filesystem::create_directory(file);
    Log::StartCapture();
    ControlSettings third = LoadControls(file, kCodes);
    log = Log::StopCapture();
    EXPECT_EQ(third.keys, Defaults().keys);
    EXPECT_NE(log.find("cannot be read; using the default controls"), std::string::npos) << log;
}

TEST(ControlSettings, AFifoOrALinkToNothingInItsPlaceGivesTheDefaultsAndIsNeitherWaitedOnNorWrittenThrough) {
    test::TempDir dir;
    const auto file = ControlsFilePath(dir.path());
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    };
    const auto target = dir.path() / "elsewhere" / "made.ini";
    std::filesystem::create_directory(target.parent_path());
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         "cannot be read; using the default controls (it is a FIFO, not a file)"},
        {"a link to a missing file", [&] { std::filesystem::create_symlink(target, file); },
         "is a link to a missing file; using the default controls"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        c.make();
        Log::StartCapture();
        auto loading = std::async(std::launch::async, [&] { return LoadControls(file, kCodes); });
        if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the game waits on " << c.what;
            // a writer that comes and goes lets the waiting read end
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const ControlSettings loaded = loading.get();
        const std::string log = Log::StopCapture();
        EXPECT_EQ(loaded.keys, Defaults().keys) << c.what;
        EXPECT_NE(log.find(file.string() + ": " + c.said), std::string::npos) << c.what << ": " << log;
        EXPECT_FALSE(std::filesystem::exists(target)) << c.what << ": written through";
    }

    // a link to a real controls file is followed
    std::filesystem::remove(file);
    std::ofstream(target) << "[keyboard]\nthrottle = I\n";
    std::filesystem::create_symlink(target, file);
    EXPECT_EQ(LoadControls(file, kCodes).keys[At(Key::W)], Codes({"I"}));
}

}  // namespace
}  // namespace ls
