#pragma once

#include "platform/core/EngineService.h"

namespace ls {

/// Feeds the engine's input from the window system's events at the start of each frame, before the
/// input state is taken: the game's keys, the mouse as a pointer (finger kMouseFinger), and focus, which
/// pauses and resumes the game. The app loop reads what concerns the window: close, F11.
class SdlInput : public EngineService {
  public:
    void BeginFrame(Engine& engine) override;

    /// The window's size in SDL's units and in pixels, so mouse positions come out in pixels.
    void SetWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    /// The player closed the window (or the system asked the game to quit).
    bool quitRequested = false;
    /// F11 presses not yet handled by the app loop.
    int fullScreenToggles = 0;
    /// The window changed size since the app loop last looked.
    bool resized = false;

  private:
    float scaleX_ = 1, scaleY_ = 1;
    int pixelHeight_ = 720;
    bool focusLost_ = false;
};

}  // namespace ls
