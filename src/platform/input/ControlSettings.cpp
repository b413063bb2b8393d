/*
 * Turns the text of a controls file into key and button bindings, a dead zone and a tilt mode, and
 * writes a default file when there is none. LoadControls reads the file and passes its text to
 * ParseControls, whose Parser starts from the defaults and lets each good line replace one
 * setting, so a bad line costs only itself. One table of actions feeds the defaults, the lookup of
 * names and the text of the default file, which keeps the three in step. Problems in lines are
 * gathered as warnings for LoadControls to log.
 */
#include "platform/input/ControlSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/SmallFile.h"

namespace ls {

namespace {

// One row for each bindable action. `key` is the index into both the keyboard and the gamepad
// bindings, and `name` is compared after Fold, so its spacing and case matter only for display.
struct ActionInfo {
    ControlAction action;
    std::string_view name;  // as written in the file
    Key key;
    std::vector<std::string_view> keys;  // default keyboard keys
    std::vector<PadButton> buttons;      // default gamepad buttons
    bool onGamepad;                      // may be bound to gamepad buttons
};

// Built on first use, so it does not depend on the order in which globals are initialised. A row
// too few would still compile and leave an entry with an empty name, so a new action needs its row
// here.
const std::array<ActionInfo, kControlActionCount>& Actions() {
    static const std::array<ActionInfo, kControlActionCount> kActions{{
        {ControlAction::Throttle, "throttle", Key::W, {"W"}, {PadButton::RightTrigger}, true},
        {ControlAction::Brake, "brake", Key::S, {"S"}, {PadButton::LeftTrigger}, true},
        {ControlAction::SteerLeft, "steer left", Key::A, {"A"}, {}, false},
        {ControlAction::SteerRight, "steer right", Key::D, {"D"}, {}, false},
        {ControlAction::Wheelie,
         "wheelie",
         Key::LeftShift,
         {"Left Shift", "Right Shift"},
         {PadButton::A},
         true},
        {ControlAction::Horn, "horn", Key::Space, {"Space"}, {PadButton::B}, true},
        {ControlAction::Camera, "camera", Key::C, {"C"}, {PadButton::Y}, true},
        {ControlAction::Pause,
         "pause",
         Key::Escape,
         {"Escape", "AC Back"},
         {PadButton::Start, PadButton::Back},
         true},
    }};
    return kActions;
}

// Keys that always do the same: the arrows steer and move the menus' focus, Tab and Enter use it, H is
// the garage's debug key. The D-pad presses the arrows.
struct FixedKey {
    Key key;
    std::vector<std::string_view> keys;
    std::vector<PadButton> buttons;
};
// FindAction does not search this table, so no line of the file can change these. Their keys may
// still be bound to an action as well: 'horn = Left' makes the left arrow press both.
const std::vector<FixedKey>& FixedKeys() {
    static const std::vector<FixedKey> kFixed{
        {Key::Left, {"Left"}, {PadButton::DpadLeft}},
        {Key::Right, {"Right"}, {PadButton::DpadRight}},
        {Key::Up, {"Up"}, {PadButton::DpadUp}},
        {Key::Down, {"Down"}, {PadButton::DpadDown}},
        {Key::Tab, {"Tab"}, {}},
        {Key::Return, {"Return", "Keypad Enter"}, {}},
        {Key::H, {"H"}, {}},
    };
    return kFixed;
}

// Less than 1, so that a stick pushed all the way can still get past the zone.
constexpr float kMaxDeadZone = 0.9f;
// LoadControls uses this as its reading cap, and Parser::Run checks it again for text that comes
// straight to ParseControls.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxLineBytes = 1000;

std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}

// Makes spellings comparable by dropping separators and case: 'Dead Zone', 'dead_zone' and
// 'DEAD-ZONE' all become 'deadzone'. Names of keyboard keys are not folded here but go to the key
// lookup as written.
std::string Fold(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-' && c != '\t')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Also takes off the carriage return of a file with Windows line ends, since the parser splits at
// the newline alone.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits at commas and drops empty items, so 'A, , B,' gives A and B, and an empty value gives an
// empty list just as 'none' does. The items are views into `value` and last only as long as its
// text.
std::vector<std::string_view> SplitList(std::string_view value) {
    std::vector<std::string_view> out;
    while (true) {
        auto comma = value.find(',');
        std::string_view item = Trim(value.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    // 'none' unbinds only when it stands alone. In 'none, W' it stays in the list and is looked up
    // like any other name.
    if (out.size() == 1 && Fold(out[0]) == "none") out.clear();
    return out;
}

// The result points into the static table, so it stays valid; it is null for an unknown name.
const ActionInfo* FindAction(std::string_view name) {
    const std::string wanted = Fold(name);
    for (const ActionInfo& a : Actions())
        if (Fold(a.name) == wanted) return &a;
    return nullptr;
}

// Keeps a warning short and on one line whatever the file holds: at most 60 bytes are shown, and
// unprintable ones become '?'.
std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s.substr(0, 60)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (s.size() > 60) out += "...";
    return out + "'";
}

// An empty list becomes 'none', which SplitList reads back as an empty list, so what
// DefaultControlsText writes for it can be parsed again.
template <typename T>
std::string Joined(const std::vector<T>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ", ") + std::string(i);
    return out.empty() ? "none" : out;
}

std::string JoinedButtons(const std::vector<PadButton>& buttons) {
    std::vector<std::string_view> names;
    for (PadButton b : buttons) names.push_back(PadButtonName(b));
    return Joined(names);
}

// None holds until the first header and gets a warning for each setting line; Unknown follows a
// bad header, which was already reported, so its settings are skipped silently.
enum class Section { None, Keyboard, Gamepad, Tilt, Unknown };

// Good for one Run, which moves the settings and warnings out. It keeps a view of the file name
// and a reference to the key lookup, so both must outlive it.
class Parser {
  public:
    Parser(std::string_view fileName, const KeyCodeOf& codeOf)
        : fileName_(fileName), codeOf_(codeOf), settings_(ControlSettings::Defaults(codeOf)) {}

    ControlsFile Run(std::string_view text) {
        // Refuses the whole text before any line is applied. Line number 0 makes Warn name the
        // file alone.
        if (text.size() > kMaxFileBytes) {
            Warn(0, "is larger than " + std::to_string(kMaxFileBytes / 1024) +
                        " KiB, not a controls file; using the default controls");
            return {ControlSettings::Defaults(codeOf_), std::move(warnings_)};
        }
        int number = 0;
        while (!text.empty()) {
            auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // The last line may lack a newline, in which case everything left is taken. Without
            // that case `npos + 1` would wrap to 0, nothing would be removed and the loop would
            // not end.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            Line(++number, line);
        }
        return {std::move(settings_), std::move(warnings_)};
    }

  private:
    void Warn(int line, const std::string& what) {
        std::string where = std::string(fileName_);
        if (line > 0) where += ":" + std::to_string(line);
        warnings_.push_back(where + ": " + what);
    }

    // Handles one line; a refused one adds a warning and changes no setting. Comments count only
    // at the start of a line: in 'horn = H # loud' the value is 'H # loud', which is looked up as
    // one key name.
    void Line(int number, std::string_view raw) {
        if (raw.size() > kMaxLineBytes) return Warn(number, "line too long; ignored");
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';') return;
        if (line.front() == '[') return SectionLine(number, line);
        // Only the first '=' separates, so later ones belong to the value: 'horn = =' asks for the
        // key named '='.
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return Warn(number, "expected 'name = value' or '[section]', got " + Quoted(line) + "; ignored");
        std::string_view name = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        switch (section_) {
            case Section::None:
                return Warn(number,
                            Quoted(name) + " comes before any [keyboard], [gamepad] or [tilt]; ignored");
            case Section::Unknown:
                return;  // its header was reported
            case Section::Keyboard:
                return KeyboardLine(number, name, value);
            case Section::Gamepad:
                return GamepadLine(number, name, value);
            case Section::Tilt:
                return TiltLine(number, name, value);
        }
    }

    // Expects a trimmed line that starts with '['. A lone '[' fails the test for the closing
    // bracket, so the `size() - 2` below cannot wrap.
    void SectionLine(int number, std::string_view line) {
        if (line.back() != ']') {
            // Leaving the previous section matters: otherwise the lines under a broken header
            // would change that section's settings.
            section_ = Section::Unknown;
            return Warn(number, "unclosed section header " + Quoted(line) + "; its lines are ignored");
        }
        std::string name = Fold(line.substr(1, line.size() - 2));
        if (name == "keyboard")
            section_ = Section::Keyboard;
        else if (name == "gamepad")
            section_ = Section::Gamepad;
        else if (name == "tilt")
            section_ = Section::Tilt;
        else {
            section_ = Section::Unknown;
            Warn(number, "unknown section " + Quoted(line) +
                             " (expected [keyboard], [gamepad] or [tilt]); its lines are ignored");
        }
    }

    // Replaces all the keys of an action or none of them. The codes are gathered first and stored
    // only once every name is known, so 'horn = H, Foo' leaves the horn as it was if Foo is
    // unknown. When an action is set twice, the later good line wins.
    void KeyboardLine(int number, std::string_view name, std::string_view value) {
        const ActionInfo* action = FindAction(name);
        if (!action)
            return Warn(number, "unknown action " + Quoted(name) + " (expected " + ActionNames(false) + ")");
        std::vector<int> codes;
        for (std::string_view key : SplitList(value)) {
            int code = codeOf_(key);
            if (code < 0)
                return Warn(number, "unknown key " + Quoted(key) + " for " + std::string(action->name) +
                                        "; keeping " +
                                        Kept(keyLine_[Index(action->key)], Joined(action->keys)));
            codes.push_back(code);
        }
        // An empty list is stored too; that is how 'none' unbinds an action.
        settings_.keys[Index(action->key)] = Distinct(codes);
        keyLine_[Index(action->key)] = number;
    }

    // Works as KeyboardLine does, all or nothing, but the dead zone shares this section and is no
    // action, so it is picked out first. Steering is refused here because its rows are not marked
    // for the gamepad.
    void GamepadLine(int number, std::string_view name, std::string_view value) {
        if (Fold(name) == "deadzone") return DeadZoneLine(number, value);
        const ActionInfo* action = FindAction(name);
        if (!action || !action->onGamepad)
            return Warn(number, "unknown gamepad setting " + Quoted(name) + " (expected " +
                                    ActionNames(true) +
                                    " or dead zone; the left stick and the D-pad always steer)");
        std::vector<PadButton> buttons;
        for (std::string_view item : SplitList(value)) {
            auto button = PadButtonFromName(item);
            if (!button)
                return Warn(number, "unknown gamepad button " + Quoted(item) + " for " +
                                        std::string(action->name) + "; keeping " +
                                        Kept(padLine_[Index(action->key)], JoinedButtons(action->buttons)));
            buttons.push_back(*button);
        }
        settings_.padButtons[Index(action->key)] = Distinct(buttons);
        padLine_[Index(action->key)] = number;
    }

    void DeadZoneLine(int number, std::string_view value) {
        float zone = 0;
        // The number must fill the whole value: for '0.2x' parsing stops at the x and the line is
        // refused. 'nan' parses and would pass both range comparisons, so it takes the isfinite
        // test to keep it out.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), zone);
        if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(zone) || zone < 0 ||
            zone > kMaxDeadZone) {
            // Streams write 0.9 as '0.9', where std::to_string would give '0.900000'.
            std::ostringstream defaultZone, out;
            defaultZone << ControlSettings{}.deadZone;
            out << "dead zone must be a number from 0 to " << kMaxDeadZone << ", got " << Quoted(value)
                << "; keeping " << Kept(deadZoneLine_, defaultZone.str());
            return Warn(number, out.str());
        }
        settings_.deadZone = zone;
        deadZoneLine_ = number;
    }

    void TiltLine(int number, std::string_view name, std::string_view value) {
        if (Fold(name) != "emulation")
            return Warn(number, "unknown tilt setting " + Quoted(name) + " (expected emulation)");
        std::string v = Fold(value);
        if (v != "mouse" && v != "stick")
            return Warn(number, "tilt emulation must be mouse or stick, got " + Quoted(value) + "; keeping " +
                                    Kept(tiltLine_, "mouse"));
        settings_.tiltEmulation = v == "mouse" ? TiltEmulation::Mouse : TiltEmulation::Stick;
        tiltLine_ = number;
    }

    // what a refused line leaves in place: an earlier line's setting, else the default
    static std::string Kept(int setAtLine, const std::string& defaults) {
        return setAtLine > 0 ? "what line " + std::to_string(setAtLine) + " set" : defaults;
    }

    // a key or button named twice counts once
    template <typename T>
    static std::vector<T> Distinct(const std::vector<T>& items) {
        // Keeps the order of first mention, so W, S, W becomes W, S. It compares codes or buttons
        // rather than text, so two spellings of the same key merge as well.
        std::vector<T> out;
        for (const T& item : items)
            if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
        return out;
    }

    static std::string ActionNames(bool gamepad) {
        std::vector<std::string_view> names;
        for (const ActionInfo& a : Actions())
            if (!gamepad || a.onGamepad) names.push_back(a.name);
        return Joined(names);
    }

    std::string_view fileName_;
    const KeyCodeOf& codeOf_;
    ControlSettings settings_;
    std::vector<std::string> warnings_;
    Section section_ = Section::None;
    // the line that last set each setting, 0 while it holds its default
    std::array<int, kKeyCount> keyLine_{}, padLine_{};
    int deadZoneLine_ = 0, tiltLine_ = 0;
};

// Writes the default controls into a new file, never through a link or over anything already there;
// returns why it could not. A file left half-written (a full disk) is removed.
std::string WriteDefaultControls(const std::filesystem::path& file) {
    // Creation and the check that nothing has the name are one step, so a file that appears after
    // LoadControls looked is left alone and this fails instead.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    const std::string text = DefaultControlsText();
    std::size_t put = 0;
    int error = 0;
    while (put < text.size() && error == 0) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n < 0 && errno == EINTR) continue;
        // A write that puts nothing without an error counts as an I/O error; otherwise the loop
        // would repeat it forever. A short write simply continues from `put`.
        if (n <= 0) error = n < 0 ? errno : EIO;
        if (n > 0) put += static_cast<std::size_t>(n);
    }
    // Closing can report a write error that was held back until then. An earlier error is kept, as
    // it is the cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return {};
    ::unlink(file.c_str());
    // Uses the saved error, since unlink may have changed errno.
    return std::strerror(error);
}

}  // namespace

// A key name the lookup does not know (a negative code) is skipped without a warning, so an action
// can start with fewer keys than its row lists, or none. No key is in both tables, so the two
// loops do not add to the same entry.
ControlSettings ControlSettings::Defaults(const KeyCodeOf& codeOf) {
    ControlSettings s;
    auto add = [&](Key key, const std::vector<std::string_view>& names,
                   const std::vector<PadButton>& buttons) {
        for (auto n : names)
            if (int c = codeOf(n); c >= 0) s.keys[Index(key)].push_back(c);
        for (PadButton b : buttons) s.padButtons[Index(key)].push_back(b);
    };
    for (const FixedKey& f : FixedKeys()) add(f.key, f.keys, f.buttons);
    for (const ActionInfo& a : Actions()) add(a.key, a.keys, a.buttons);
    return s;
}

// Touches no file and logs nothing: warnings come back in the result, with `fileName` used only to
// label them.
ControlsFile ParseControls(std::string_view text, std::string_view fileName, const KeyCodeOf& codeOf) {
    return Parser(fileName, codeOf).Run(text);
}

// The bindings and the dead zone come from the values the game itself starts with, but the
// emulation line is fixed text and has to be changed by hand along with its default.
std::string DefaultControlsText() {
    std::ostringstream out;
    out << "# Lane Sprinter's controls. Change a line, save, and start the game again.\n"
           "# Each setting is 'name = value'; several keys or buttons are separated by commas, 'none'\n"
           "# unbinds. A line the game cannot use is reported when it starts and keeps its default.\n"
           "# Lines starting with # are comments.\n"
           "\n"
           "[keyboard]\n"
           "# Key names as SDL writes them: W, Left Shift, Right Ctrl, Space, Return, Keypad 8, F1...\n"
           "# The arrow keys always steer and move through menus; Enter uses a menu's button.\n";
    // Writes lines such as 'wheelie = Left Shift, Right Shift', in the form KeyboardLine reads.
    for (const ActionInfo& a : Actions()) out << a.name << " = " << Joined(a.keys) << "\n";
    out << "\n"
           "[gamepad]\n"
           "# Buttons: A, B, X, Y, Back, Guide, Start, Left Stick, Right Stick, Left Shoulder,\n"
           "# Right Shoulder, Dpad Up, Dpad Down, Dpad Left, Dpad Right, Left Trigger, Right Trigger.\n"
           "# The left stick and the D-pad always steer; in menus they move the focus, A uses and B\n"
           "# goes back. A trigger counts as pulled once past the dead zone.\n";
    for (const ActionInfo& a : Actions())
        if (a.onGamepad) out << a.name << " = " << JoinedButtons(a.buttons) << "\n";
    out << "# How far a stick or trigger moves before it counts, 0 to " << kMaxDeadZone
        << "; the mouse's tilt is level\n# over the same share of the window's middle.\n"
        << "dead zone = " << ControlSettings{}.deadZone << "\n"
        << "\n"
           "[tilt]\n"
           "# Tilt steering uses a gamepad's accelerometer when it has one. Without, 'mouse' tilts by\n"
           "# the pointer's place across the window (the middle is level, and so is the pointer over an\n"
           "# on-screen button), 'stick' by the left stick alone. The steering keys, the D-pad and the\n"
           "# stick tilt too while they are held.\n"
           "emulation = mouse\n";
    return out.str();
}

std::filesystem::path ControlsFilePath(const std::filesystem::path& dataDir) {
    return dataDir / "controls.ini";
}

// Gives usable settings whatever state the file is in: one that is missing, unreadable or too
// large yields the full defaults, while a bad line inside a readable one loses only that line.
ControlSettings LoadControls(const std::filesystem::path& file, const KeyCodeOf& codeOf) {
    const std::string name = file.string();
    // Read without waiting: a FIFO or a device of that name is refused by its type instead of blocking
    // the start. A link to a controls file is followed.
    const SmallFile read = ReadSmallFile(file, kMaxFileBytes);
    if (read.missing) {
        struct stat link {};
        // Opening a link whose target is gone fails just like opening a name that does not exist;
        // lstat looks at the link itself and tells the two apart.
        if (::lstat(file.c_str(), &link) == 0) {
            // a link to a missing file: writing the defaults through it would create its target
            Log::Warn(name, ": is a link to a missing file; using the default controls");
        } else if (std::string problem = WriteDefaultControls(file); problem.empty()) {
            Log::Info("wrote the default controls to ", name);
        } else {
            // Not a warning, because the game goes on with the same controls the file would have
            // held.
            Log::Info("using the default controls (", name, " could not be written: ", problem, ")");
        }
        return ControlSettings::Defaults(codeOf);
    }
    if (!read.problem.empty()) {
        Log::Warn(name, ": cannot be read; using the default controls (", read.problem, ")");
        return ControlSettings::Defaults(codeOf);
    }
    // Has to be tested before parsing: the text was cut to exactly the cap, so Parser::Run would
    // not find it too large and would apply the part that was read.
    if (read.tooLarge) {
        Log::Warn(name, ": is larger than ", kMaxFileBytes / 1024,
                  " KiB, not a controls file; using the default controls");
        return ControlSettings::Defaults(codeOf);
    }
    const std::string& text = read.text;
    ControlsFile parsed = ParseControls(text, name, codeOf);
    for (const std::string& w : parsed.warnings) Log::Warn(w);
    // A member of a local is not moved by a plain return, so without std::move the bindings would
    // be copied.
    return std::move(parsed.settings);
}

}  // namespace ls
