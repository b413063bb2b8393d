#pragma once

namespace ls {

/// The size of the window the game is drawn into, in pixels (the configured size when headless).
struct Screen {
    int width = 1280;
    int height = 720;
    /// Dots per inch of the display, for sizing on-screen controls.
    float dpi = 96;
    bool fullScreen = false;
};

}  // namespace ls
