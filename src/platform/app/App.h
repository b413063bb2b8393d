#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace ls {

/// Render a fixed number of frames and write the last as a PNG, instead of playing.
struct PictureOptions {
    std::filesystem::path file;
    int frames = 120;
};

struct AppOptions {
    WindowOptions window;
    /// At most this many frames per second; 0 leaves the pace to vsync, or to the display's refresh
    /// rate where there is no vsync.
    int fpsCap = 0;
    std::optional<PictureOptions> picture;
};

enum class AppStatus { Done, NoDisplay, PictureNotWritten };

/// How a run went, with its figures.
struct AppResult {
    AppStatus status = AppStatus::Done;
    std::string message;  // what went wrong, in a few words
    long long frames = 0;
    double firstFrameSeconds = 0;  // from process start to the first frame on screen (or finished)
    double framesPerSecond = 0;    // over the frames after the first
    /// Processor time per frame after the first, over all threads (the software GL's too): what a frame
    /// costs however busy the machine is.
    double processorSecondsPerFrame = 0;
    std::string device;  // the GL renderer
    std::string videoDriver;
    RenderStats lastFrame;  // what the last frame drew
};

/// The renderer of a window or a picture, with the UI painted over the 3D picture: its labels in the
/// world with each view, the canvases over everything. Made once the window's GL context is current.
std::shared_ptr<Renderer> MakeWindowRenderer();

/// The game's main loop. Opens the window (or, for a picture without a display, SDL's offscreen driver),
/// calls `assemble` once it is open for the engine, whose services must hold an input pump (SdlInput)
/// and a renderer, calls `start` once (load the scene, add the autopilot), then runs: pump events, run
/// a frame, draw, present, pace to the display (vsync) or the fps cap, until the window is closed. For
/// a picture the frames run at a fixed 1/60 s, so the same options give the same picture. Nothing is
/// assembled when no window opens. Exceptions from `assemble` and `start` (a broken scene) pass through,
/// with the window closed.
AppResult RunApp(const AppOptions& options, const std::function<std::unique_ptr<Engine>()>& assemble,
                 const std::function<void(Engine&)>& start);

}  // namespace ls
