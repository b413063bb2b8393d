#pragma once

// Mouse events of the window system, handed to the desktop input pump, for game tests that press the
// controls as a player's mouse does. The window system's types stay in the helper, behind the engine.

namespace ls {
class SdlInput;
}

namespace ls::test {

enum class MouseAction { Move, Press, Release };

/// Hands `pump` a mouse event at the window pixel (x, y) from the top left; a move carries whether the
/// left button is `held`, a press or release is of the left button.
void SendMouse(SdlInput& pump, MouseAction action, int x, int y, bool held = false);

}  // namespace ls::test
