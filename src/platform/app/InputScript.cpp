/*
 * Turns a text of timed actions into ScriptAction records and carries them out against a running
 * engine, frame by frame. Parsing a script is all or nothing: the first bad line empties the
 * action list and leaves one message. Component and operation names are checked against the type
 * registry while parsing, but buttons, objects and components are looked up only when their action
 * is carried out. BeginFrame drives the playing: it lets go of the last frame's taps, passes the
 * due actions to Carry, then presses the held keys again. The first action that fails stores its
 * reason, asks for the run to end and keeps later frames from playing on.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SmallFile.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/SdlInput.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace ls {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The next word of `s`, taken off it.
std::string_view Word(std::string_view& s) {
    // The remainder is trimmed as well, so an empty `s` afterwards means that nothing but blanks
    // followed, which ParseLine relies on. Without a word left, the result is empty.
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    std::string_view word = s.substr(0, end);
    s = Trim(s.substr(end));
    return word;
}

// Keeps a message short and on one line: at most 60 bytes are shown, and a byte that does not
// print, such as a tab, becomes '?'.
std::string Quoted(std::string_view s) {
    std::string out = "'";
    for (char c : s.substr(0, 60)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (s.size() > 60) out += "...";
    return out + "'";
}

// The game's key that a keyboard key of that SDL name presses in the default controls.
std::optional<Key> KeyNamed(std::string_view name) {
    // Both are built on the first call and kept. Should two game keys share a default code, the
    // search in enum order gives the lower one.
    static const KeyCodeOf codes = SdlInput::KeyCodes();
    static const ControlSettings defaults = ControlSettings::Defaults(codes);
    const int code = codes(name);
    if (code < 0) return std::nullopt;
    for (std::size_t k = 0; k < kKeyCount; ++k)
        if (std::find(defaults.keys[k].begin(), defaults.keys[k].end(), code) != defaults.keys[k].end())
            return static_cast<Key>(k);
    return std::nullopt;
}

// The argument of an operation from its text; the reason in `error` when it does not suit.
CallArgument ReadArgument(ArgType type, const std::optional<std::string>& text, Engine* engine,
                          std::string& error) {
    // Success leaves `error` untouched, so a caller must pass it in empty and test it rather than
    // the result: an empty CallArgument is also the right answer for an operation that takes none.
    if (type == ArgType::None) {
        if (text) error = "takes no argument, got " + Quoted(*text);
        return {};
    }
    // String operations need a text too. ParseLine leaves the argument unset when nothing follows
    // the target, so a script cannot pass an empty string.
    if (!text) {
        error = "needs a " + std::string(ArgTypeName(type)) + " argument";
        return {};
    }
    const std::string& t = *text;
    const char *begin = t.data(), *end = t.data() + t.size();
    switch (type) {
        case ArgType::Bool:
            if (t == "true" || t == "1") return true;
            if (t == "false" || t == "0") return false;
            break;
        case ArgType::Int: {
            int v = 0;
            auto [p, ec] = std::from_chars(begin, end, v);
            // The whole text must be used up: "12x" stops at the x and "1.5" at the point, so both
            // are refused, as is a number too large for an int.
            if (ec == std::errc() && p == end) return v;
            break;
        }
        case ArgType::Float: {
            float v = 0;
            auto [p, ec] = std::from_chars(begin, end, v);
            // from_chars reads "inf" and "nan" as well, which only the isfinite test keeps out.
            if (ec == std::errc() && p == end && std::isfinite(v)) return v;
            break;
        }
        case ArgType::String:
            return t;
        case ArgType::Object: {
            if (!engine) return Ref<GameObject>();
            // The first match in the engine's order is taken, by bare name or by path; the path
            // can tell apart objects that share a name.
            for (const auto& object : engine->objects())
                if (object && !object->destroyPending() && (object->name() == t || object->Path() == t))
                    return MakeRef(object.get());
            error = "finds no object " + Quoted(t);
            return {};
        }
        case ArgType::None:
            break;
    }
    // Reached by the cases that break: there is a text, but it does not read as the type.
    error = "needs a " + std::string(ArgTypeName(type)) + " argument, got " + Quoted(t);
    return {};
}

// The type and operation of "Component.Operation", or why not.
const MethodInfo* FindOperation(std::string_view component, std::string_view operation, std::string& error) {
    // Runs twice for an invoke: while parsing, so that a misspelt name is reported before anything
    // plays, and again in ScriptPlayer::Invoke to get the method to call.
    const TypeInfo* type = TypeRegistry::Find(component);
    if (!type) {
        error = "no component type " + Quoted(component);
        return nullptr;
    }
    const MethodInfo* method = type->FindMethod(operation);
    if (!method)
        error = std::string(component) + " has no operation " + Quoted(operation) + " (it has " +
                type->MethodList() + ")";
    return method;
}

// Returns why the line cannot be used, or an empty string. Each Word call eats the front of
// `line`, so what remains after the verb belongs to that verb: of "at 5 press RESUME GAME" the
// name "RESUME GAME" is left. After a failure `action` may be partly filled.
std::string ParseLine(std::string_view line, ScriptAction& action) {
    if (Word(line) != "at") return "expected 'at SECONDS ...'";
    const std::string_view seconds = Word(line);
    auto [p, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), action.at);
    // Refuses leftover text as in "2.5s", infinite values and times below zero.
    if (seconds.empty() || ec != std::errc() || p != seconds.data() + seconds.size() ||
        !std::isfinite(action.at) || action.at < 0)
        return "expected seconds from 0 after 'at', got " + Quoted(seconds);
    const std::string_view verb = Word(line);
    if (verb == "key") {
        // a key name may hold spaces ("Left Shift"): the last word is the change
        const std::size_t space = line.find_last_of(" \t");
        if (space == std::string_view::npos) return "expected 'key NAME down|up|tap'";
        // `line` has no blanks at its end, so the last one parts name and change: in "Left Shift
        // down" it is at index 10, which gives "Left Shift" and "down".
        const std::string_view name = Trim(line.substr(0, space)), change = line.substr(space + 1);
        const auto key = KeyNamed(name);
        if (!key)
            return "unknown key " + Quoted(name) +
                   " (SDL's key names that the game uses, like W, Left Shift, Escape, Return)";
        action.key = *key;
        if (change == "down")
            action.verb = ScriptAction::Verb::KeyDown;
        else if (change == "up")
            action.verb = ScriptAction::Verb::KeyUp;
        else if (change == "tap")
            action.verb = ScriptAction::Verb::KeyTap;
        else
            return "expected down, up or tap after the key, got " + Quoted(change);
        return {};
    }
    if (verb == "press") {
        if (line.empty()) return "expected 'press LABEL-OR-NAME'";
        action.verb = ScriptAction::Verb::Press;
        action.name = line;
        return {};
    }
    if (verb == "invoke") {
        const std::string_view target = Word(line);
        const std::size_t dot = target.find('.');
        if (dot == std::string_view::npos)
            return "expected 'invoke Component.Operation [ARG]', got " + Quoted(target);
        // Split at the first dot. All that follows the target is one argument, inner blanks
        // included.
        action.verb = ScriptAction::Verb::Invoke;
        action.name = target.substr(0, dot);
        action.operation = target.substr(dot + 1);
        if (!line.empty()) action.argument = std::string(line);
        std::string error;
        const MethodInfo* method = FindOperation(action.name, action.operation, error);
        if (!method) return error;
        // an object is found when the action is carried out
        if (method->arg != ArgType::Object) ReadArgument(method->arg, action.argument, nullptr, error);
        // Only the verdict in `error` counts while parsing; the value read above is dropped, and
        // Invoke reads the text again with the engine at hand.
        if (method->arg == ArgType::Object && !action.argument) error = "needs an object argument";
        return error.empty() ? error : std::string(target) + " " + error;
    }
    if (verb == "quit") {
        if (!line.empty()) return "'quit' takes nothing more, got " + Quoted(line);
        action.verb = ScriptAction::Verb::Quit;
        return {};
    }
    return "unknown action " + Quoted(verb) + " (key, press, invoke or quit)";
}

// The label text a button shows: the first label on it or below it.
const Label* LabelOf(const GameObject& object) {
    // Null when there is no label; Press then goes by the object's name alone.
    return object.GetComponentInChildren<Label>();
}

}  // namespace

InputScript ParseInputScript(std::string_view text, std::string_view fileName) {
    InputScript script;
    auto fail = [&](std::size_t line, const std::string& why) {
        script.actions.clear();
        script.error = std::string(fileName) + (line > 0 ? ":" + std::to_string(line) : "") + ": " + why;
        return script;
    };
    if (text.size() > kMaxScriptBytes)
        return fail(0, "is larger than " + std::to_string(kMaxScriptBytes / 1024) + " KiB, not a script");
    if (text.find('\0') != std::string_view::npos) {
        const std::size_t line = 1 + std::count(text.begin(), text.begin() + text.find('\0'), '\n');
        return fail(line, "holds a NUL byte: not a text script");
    }
    std::size_t number = 0;
    double last = 0;
    while (!text.empty()) {
        // The last line may lack its newline: `end` is then npos, substr takes all that is left
        // and the emptied text ends the loop.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too, so the number matches the line in the file.
        if (++number > kMaxScriptLines)
            return fail(number, "more than " + std::to_string(kMaxScriptLines) + " lines, not a script");
        if (line.size() > kMaxScriptLineBytes)
            return fail(number, "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        // Cut at the first '#' wherever it stands, so a label or argument in a script file cannot
        // contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // Also takes off the '\r' that Windows line ends leave.
        line = Trim(line);
        if (line.empty()) continue;
        ScriptAction action;
        action.line = static_cast<int>(number);
        if (std::string why = ParseLine(line, action); !why.empty()) return fail(number, why);
        {
            // what follows the time
            std::string_view rest = line;
            // Takes "at" and the time off a copy, which leaves "press RESUME" of "at 5 press
            // RESUME", the form ParseScriptAction reads.
            Word(rest);
            Word(rest);
            action.text = std::string(rest);
        }
        // Equal times are fine and keep their file order. ParseLine has made sure that "at" and a
        // blank come first, so substr(3) is within the line.
        if (action.at < last) return fail(number, "goes back in time, to " + Quoted(line.substr(3)));
        last = action.at;
        script.actions.push_back(std::move(action));
    }
    return script;
}

bool ParseScriptAction(std::string_view text, ScriptAction& action, std::string& error) {
    if (text.size() > kMaxScriptLineBytes) {
        error = "action longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
        return false;
    }
    // A time put in front lets ParseLine read the action by the same grammar as a script line. A
    // '#' starts no comment here, and `line` keeps the value the caller gave it.
    error = ParseLine("at 0 " + std::string(text), action);
    action.text = std::string(Trim(text));
    // The verb is judged only after a successful parse, as a failed one may not have set it.
    if (error.empty() &&
        (action.verb == ScriptAction::Verb::KeyDown || action.verb == ScriptAction::Verb::KeyUp ||
         action.verb == ScriptAction::Verb::KeyTap))
        error = "a key is kept as input, not as an action";
    return error.empty();
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    const SmallFile read = ReadSmallFile(file, kMaxScriptBytes);
    InputScript script;
    if (!read.problem.empty()) {
        script.error = file.string() + ": cannot be read: " + read.problem;
        return script;
    }
    if (read.tooLarge) {
        script.error = file.string() + ": is larger than " + std::to_string(kMaxScriptBytes / 1024) +
                       " KiB, not a script";
        return script;
    }
    return ParseInputScript(read.text, file.string());
}

ScriptPlayer::ScriptPlayer(InputScript script, std::string fileName)
    : script_(std::move(script)), fileName_(std::move(fileName)) {}

// Taps are let go before the new actions run, so that one of these can press the same key again.
// The list of performed actions is emptied even after a failure, so it speaks of this frame only.
void ScriptPlayer::BeginFrame(Engine& engine) {
    Input& input = engine.input();
    for (Key key : tapped_)
        if (std::find(held_.begin(), held_.end(), key) == held_.end()) input.SetKey(key, false);
    tapped_.clear();
    performed_.clear();
    if (!failure_.empty()) return;
    // a little below the action's time, so that 0.1 s at 10 frames per second is the first frame's
    const double now = engine.time().unscaledTime + 1e-9;
    // After a long frame several actions may be due, and they run in file order. `next_` moves on
    // before the action is carried out, so a failed one is not tried again.
    while (next_ < script_.actions.size() && script_.actions[next_].at <= now) {
        const ScriptAction& action = script_.actions[next_++];
        if (std::string why = Carry(engine, action); !why.empty()) {
            failure_ = fileName_ + ":" + std::to_string(action.line) + ": " + why;
            Stop(engine);
            return;
        }
    }
    // after this frame's actions, so that a key let go now is not pressed once more
    for (Key key : held_) input.SetKey(key, true);
}

void ScriptPlayer::Stop(Engine& engine) {
    // Either service may be absent; each one present is told.
    if (Shell* shell = engine.FindService<Shell>()) shell->Quit();
    if (SdlInput* pump = engine.FindService<SdlInput>()) pump->quitRequested = true;
}

std::string ScriptPlayer::Carry(Engine& engine, const ScriptAction& action) {
    Input& input = engine.input();
    switch (action.verb) {
        case ScriptAction::Verb::KeyDown:
            input.SetKey(action.key, true);
            // BeginFrame presses the held keys again on each frame, so a key is noted once however
            // often the script puts it down.
            if (std::find(held_.begin(), held_.end(), action.key) == held_.end()) held_.push_back(action.key);
            return {};
        case ScriptAction::Verb::KeyUp:
            input.SetKey(action.key, false);
            std::erase(held_, action.key);
            return {};
        case ScriptAction::Verb::KeyTap:
            // down for this frame, let go before the next
            input.SetKey(action.key, true);
            tapped_.push_back(action.key);
            return {};
        case ScriptAction::Verb::Press:
        case ScriptAction::Verb::Invoke:
        case ScriptAction::Verb::Quit:
            // Noted before it runs, so an action that then fails is in the list too.
            performed_.push_back(action.text);
            return Perform(engine, action);
    }
    return {};
}

// Called from outside, this neither adds to performed() nor sets failure(): the reason goes to the
// caller alone.
std::string ScriptPlayer::Perform(Engine& engine, const ScriptAction& action) {
    switch (action.verb) {
        case ScriptAction::Verb::Press:
            return Press(engine, action);
        case ScriptAction::Verb::Invoke:
            return Invoke(engine, action);
        case ScriptAction::Verb::Quit:
            Stop(engine);
            return {};
        default:
            return "a key is not carried out as an action";
    }
}

std::string ScriptPlayer::Press(Engine& engine, const ScriptAction& action) {
    std::vector<Button*> matches;
    for (Button* button : engine.FindObjectsOfType<Button>()) {
        if (!button->isActiveAndEnabled() || !button->interactable()) continue;
        const GameObject& object = button->gameObject();
        const Label* label = LabelOf(object);
        // One test for both, so a button whose name and label are the same counts once.
        if (object.name() == action.name || (label && label->text() == action.name))
            matches.push_back(button);
    }
    if (matches.empty()) return "no shown, usable button is labelled or named " + Quoted(action.name);
    if (matches.size() > 1) {
        std::string which;
        for (const Button* b : matches) which += (which.empty() ? "" : ", ") + b->gameObject().Path();
        return std::to_string(matches.size()) + " buttons are labelled or named " + Quoted(action.name) +
               ": " + which;
    }
    matches.front()->OnSubmit();
    return {};
}

std::string ScriptPlayer::Invoke(Engine& engine, const ScriptAction& action) {
    std::string error;
    const MethodInfo* method = FindOperation(action.name, action.operation, error);
    if (!method) return error;
    // Not null, as FindOperation has just found the type by the same name.
    const TypeInfo* type = TypeRegistry::Find(action.name);
    // hidden panels too: the operation of a hidden panel's component opens it first
    std::vector<Component*> found;
    for (const auto& object : engine.objects()) {
        if (!object || object->destroyPending()) continue;
        for (const auto& c : object->components())
            if (&c->typeInfo() == type) found.push_back(c.get());
    }
    if (found.empty()) return "no " + action.name + " in scene " + Quoted(engine.sceneName());
    if (found.size() > 1)
        return std::to_string(found.size()) + " components " + action.name + " in scene " +
               Quoted(engine.sceneName()) + ", not one";
    // Held as a Ref because opening a panel runs other game code that may remove the component;
    // the Ref then tests as empty.
    const Ref<Component> target = MakeRef(found.front());
    // Read before a panel is opened, so a bad argument leaves the scene as it was.
    const CallArgument argument = ReadArgument(method->arg, action.argument, &engine, error);
    if (!error.empty()) return action.name + "." + action.operation + " " + error;
    // hidden: shown the way the menu's button to its panel shows it, with its opening steps, else
    // simply shown; each hidden object from the top down
    for (int guard = 0; target && !target->gameObject().activeInHierarchy() && guard < 64; ++guard) {
        // Climbs to the root and keeps the last object that is itself switched off, the topmost.
        // With Menu above Options and both off, this round shows Menu and the next one Options.
        // The limit of 64 rounds ends the loop if game code keeps hiding them again.
        GameObject* top = nullptr;
        for (Transform* t = &target->gameObject().transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) top = &t->gameObject();
        if (!top) break;
        const Ref<GameObject> hidden = MakeRef(top);
        Button* opener = nullptr;
        for (const auto& object : engine.objects()) {
            if (!object || object->destroyPending() || object.get() == top) continue;
            // A button counts as the opener when a call in its click list takes the hidden object
            // as its argument.
            if (auto* button = object->GetComponent<Button>())
                for (const UiCall& call : button->onClick.calls)
                    if (const auto* arg = std::get_if<Ref<GameObject>>(&call.argument);
                        arg && arg->get() == top)
                        opener = button;
            if (opener) break;
        }
        if (opener) opener->onClick.Invoke({}, *opener->gameObject().lifeToken());
        // Covers a panel without an opener as well as one whose opener did not switch it on.
        if (hidden && !hidden->activeSelf()) hidden->SetActive(true);
    }
    if (!target) return action.name + " was removed while its panel opened";
    // The argument has been read for this method's own type, which the call depends on.
    method->call(*target, argument);
    return {};
}

}  // namespace ls
