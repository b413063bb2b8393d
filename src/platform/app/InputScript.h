#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/MethodCall.h"
#include "platform/input/Input.h"

namespace ls {

/// One timed action of an input script.
struct ScriptAction {
    enum class Verb { KeyDown, KeyUp, KeyTap, Press, Invoke, Quit };
    double at = 0;  // unscaled frame time since the start, in seconds
    Verb verb = Verb::Quit;
    Key key = Key::W;
    std::string name;       // Press: the label text or object name; Invoke: the component type
    std::string operation;  // Invoke: the operation
    std::optional<std::string> argument;
    int line = 0;
    std::string text;  // the action as written, without its time ("press RESUME")
};

/// A parsed script, or the one line that says why the file cannot be used ("FILE:LINE: ...").
struct InputScript {
    std::vector<ScriptAction> actions;  // in file order; the times never go back
    std::string error;
};

/// The largest script, and its longest line.
inline constexpr std::size_t kMaxScriptBytes = 256 * 1024;
inline constexpr std::size_t kMaxScriptLineBytes = 1000;
inline constexpr std::size_t kMaxScriptLines = 10000;

/// Reads a script of lines such as
///   at 2.5 key W down       (up, tap; SDL's key names as in controls.ini: W, Left Shift, Escape)
///   at 5 press RESUME       (the one shown, usable button with that label text or object name)
///   at 6 invoke PauseMenu.SelectSteerMode 1
///   at 9 quit
/// with '#' starting a comment. Times are seconds of unscaled frame time since the start and may not
/// go back. `fileName` names the file in messages.
InputScript ParseInputScript(std::string_view text, std::string_view fileName);
/// One action as a recording keeps it, without its time ("press RESUME"); false, with the reason in
/// `error`, when it is none.
bool ParseScriptAction(std::string_view text, ScriptAction& action, std::string& error);
/// Reads and parses the file; a missing, oversized, binary or non-regular file is refused in `error`.
InputScript LoadInputScript(const std::filesystem::path& file);

/// Plays a script against the engine: at the start of each frame, after a window's pump and before the
/// input state is taken, every action whose time has come is carried out; a key held down stays held
/// until the script lets it go. The first one that cannot be (no such button, two
/// of them, no such component) stops the run: failure() names its line, and the main loop is asked to
/// quit.
class ScriptPlayer : public EngineService {
  public:
    ScriptPlayer(InputScript script, std::string fileName);

    void BeginFrame(Engine& engine) override;
    /// Carries out one press, invoke or quit now; why it could not be, else empty.
    std::string Perform(Engine& engine, const ScriptAction& action);
    /// The presses, invokes and quits carried out at this frame's start, as written: what a recording
    /// of the ride keeps besides the input state.
    const std::vector<std::string>& performed() const { return performed_; }
    /// Empty while every action so far was carried out; else "FILE:LINE: why".
    const std::string& failure() const { return failure_; }
    bool finished() const { return next_ >= script_.actions.size(); }

  private:
    std::string Carry(Engine& engine, const ScriptAction& action);
    std::string Press(Engine& engine, const ScriptAction& action);
    std::string Invoke(Engine& engine, const ScriptAction& action);
    void Stop(Engine& engine);

    InputScript script_;
    std::string fileName_;
    std::size_t next_ = 0;
    std::vector<Key> tapped_;  // released again on the next frame
    std::vector<Key> held_;    // held until let go, whatever a window's pump reads from the keyboard
    std::vector<std::string> performed_;
    std::string failure_;
};

}  // namespace ls
