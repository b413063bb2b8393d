#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace ls {

struct WindowOptions {
    std::string title = "Lane Sprinter";
    int width = 1280, height = 720;
    /// Wait for the display's refresh when presenting.
    bool vsync = true;
    bool fullScreen = false;
    /// Never shown (pictures rendered for a file).
    bool hidden = false;
};

/// Whether a display seems to be there to open a window on: DISPLAY or WAYLAND_DISPLAY is set, or
/// SDL_VIDEODRIVER names a driver explicitly.
bool DisplayAvailable();
/// Makes SDL draw with no display at all (its offscreen driver over EGL) from the next window on.
void UseOffscreenVideo();

/// A resizable window with an OpenGL 3.3 core context, current from when it opens until it closes.
class Window {
  public:
    /// Opens the window; null with `error` set when the system cannot give one.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Present();
    /// Desktop full screen (the display's own mode) or back to the window.
    void SetFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    /// The size in SDL's window units and in drawable pixels (they differ on high-density displays).
    void Size(int& width, int& height) const;
    void PixelSize(int& width, int& height) const;
    float dpi() const;
    /// Presenting waits for the display; false where the system has no vsync (Xvfb, the offscreen driver).
    bool vsync() const { return vsync_; }
    /// The display's refresh rate in hertz, 60 when it does not say.
    int refreshRate() const;
    /// SDL's video driver ("x11", "wayland", "offscreen"...).
    std::string driver() const;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool fullScreen_ = false;
};

}  // namespace ls
