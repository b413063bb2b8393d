/*
 * Runs the engine in a window until the user quits, or draws a set number of frames off screen and
 * saves the last as a PNG. RunApp opens the window, joins the input, the caller's services and the
 * renderer into one ordered list, builds the engine, calls start and hands over to RunWindow or
 * RunPicture. Both loops set the output and the screen size before RunFrame, and both fill the
 * same AppResult with timings. Failures to open a window or write the picture come back as its
 * status and message.
 */
#include "platform/app/App.h"

#include <epoxy/gl.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "platform/app/AppInfo.h"
#include "platform/app/Png.h"
#include "platform/input/SdlInput.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/ui/UiPainter.h"

namespace ls {

namespace {

using Clock = std::chrono::steady_clock;
// A fixed step makes a picture show the same game time on a fast and a slow machine: 60 frames are
// one second.
constexpr float kPictureFrameTime = 1.0f / 60.0f;

/// Processor time of the whole process (every thread, the GL driver's too), in seconds.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    // Adds user and system time. With several threads busy the sum can grow faster than the wall
    // clock.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// For a picture the window serves to get a GL context, so it stays hidden and does not wait for
// the display.
std::unique_ptr<Window> OpenWindow(const AppOptions& options, std::string& error) {
    WindowOptions window = options.window;
    if (!options.picture) return Window::Open(window, error);
    window.hidden = true;
    window.vsync = false;
    window.fullScreen = false;
    if (!DisplayAvailable()) UseOffscreenVideo();
    std::unique_ptr<Window> w = Window::Open(window, error);
    // When SDL_VIDEODRIVER is set, the driver was chosen explicitly, so a failure is returned
    // instead of trying another one.
    if (w || std::getenv("SDL_VIDEODRIVER")) return w;
    // a display that does not answer: render with none
    UseOffscreenVideo();
    return Window::Open(window, error);
}

std::string SavePicture(const OffscreenTarget& target, const std::filesystem::path& file) {
    std::vector<uint8_t> pixels = target.Read();
    // Pixels are four bytes with alpha last, so this sets bytes 3, 7, 11 and so on. Blending may
    // have left lower alpha values, which would show as see-through areas in the file.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
    return WritePng(file, target.width(), target.height(), pixels.data());
}

void RunPicture(const PictureOptions& picture, Engine& engine, Renderer& renderer, int width, int height,
                AppResult& result) {
    // a framebuffer the size of the picture, so the picture does not depend on the window system
    OffscreenTarget target(width, height);
    if (!target.complete()) {
        // a picture drawn into nothing would be written blank and look like success
        result.status = AppStatus::PictureNotWritten;
        result.message = "the GL driver cannot make a " + std::to_string(width) + "x" +
                         std::to_string(height) + " picture to draw into";
        return;
    }
    renderer.SetOutput(target.framebuffer(), width, height);
    engine.screen().width = width;
    engine.screen().height = height;
    Clock::time_point afterFirst;
    double processorAfterFirst = 0;
    // A count of zero or less still draws one frame, so there is a picture to save and the clock
    // below gets a start value.
    const int frames = std::max(1, picture.frames);
    for (int frame = 0; frame < frames; ++frame) {
        engine.RunFrame(kPictureFrameTime);
        // nothing waits for a display here: finishing each frame makes the figures honest
        glFinish();
        // The first frame carries one-off start-up work, so the rates are measured from its end.
        if (frame == 0) {
            result.firstFrameSeconds = SecondsSinceProcessStart();
            afterFirst = Clock::now();
            processorAfterFirst = ProcessorSeconds();
        }
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(Clock::now() - afterFirst).count();
    result.frames = frames;
    // The first frame is left out of the count as well: 61 frames with 2 seconds after the first
    // give 60 / 2 = 30. A single frame gives no interval, so the rate is 0.
    result.framesPerSecond = frames > 1 && seconds > 0 ? (frames - 1) / seconds : 0;
    if (frames > 1)
        result.processorSecondsPerFrame = (ProcessorSeconds() - processorAfterFirst) / (frames - 1);
    std::string error = SavePicture(target, picture.file);
    if (!error.empty()) {
        result.status = AppStatus::PictureNotWritten;
        result.message = error;
    }
}

void RunWindow(const AppOptions& options, Window& window, Engine& engine, Renderer& renderer, SdlInput& input,
               AppResult& result) {
    // An explicit cap wins. With vsync and no cap the rate is 0, meaning no sleep, because
    // presenting already waits for the display. Otherwise the refresh rate stands in for vsync.
    const int rate = options.fpsCap > 0 ? options.fpsCap : (window.vsync() ? 0 : window.refreshRate());
    const auto frameBudget =
        rate > 0 ? std::chrono::duration<double>(1.0 / rate) : std::chrono::duration<double>(0);
    Clock::time_point last = Clock::now(), started = last;
    while (!input.quitRequested) {
        const Clock::time_point frameStart = Clock::now();
        // Each pending toggle is applied in turn, so two presses within one frame cancel out. This
        // comes before the sizes are read, since it can change them.
        for (; input.fullScreenToggles > 0; --input.fullScreenToggles)
            window.SetFullScreen(!window.fullScreen());
        int w = 0, h = 0, pw = 0, ph = 0;
        // Window units and pixels differ on high-density displays. Rendering and the engine's
        // screen use pixels, while the input gets both sizes. Reading them every frame picks up a
        // resize without separate handling.
        window.Size(w, h);
        window.PixelSize(pw, ph);
        input.SetWindowGeometry(w, h, pw, ph);
        // Framebuffer 0 is the window's own.
        renderer.SetOutput(0, pw, ph);
        Screen& screen = engine.screen();
        screen.width = pw;
        screen.height = ph;
        screen.fullScreen = window.fullScreen();
        input.resized = false;

        // The first frame has no earlier one to measure from, so it gets a nominal step. Later
        // steps are passed on whole, however long a stall was.
        const float dt = result.frames == 0
                             ? 1.0f / 60.0f
                             : static_cast<float>(std::chrono::duration<double>(frameStart - last).count());
        last = frameStart;
        engine.RunFrame(dt);
        window.Present();
        if (++result.frames == 1) {
            result.firstFrameSeconds = SecondsSinceProcessStart();
            started = Clock::now();
        }
        // The wait counts from the start of the frame, so work is included: at a cap of 50 the
        // budget is 20 ms, and 8 ms of work leaves 12 ms to sleep. A frame over budget does not
        // sleep, and the next one is not shortened to catch up.
        if (rate > 0) std::this_thread::sleep_until(frameStart + frameBudget);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.framesPerSecond = result.frames > 1 && seconds > 0 ? (result.frames - 1) / seconds : 0;
}

}  // namespace

AppResult RunApp(const AppOptions& options, EngineSetup setup, const std::function<void(Engine&)>& start) {
    AppResult result;
    // A picture can do without a display, so this early exit is for window mode.
    if (!options.picture && !DisplayAvailable()) {
        result.status = AppStatus::NoDisplay;
        result.message = "DISPLAY and WAYLAND_DISPLAY are not set";
        return result;
    }
    std::string error;
    std::unique_ptr<Window> window = OpenWindow(options, error);
    if (!window) {
        result.status = AppStatus::NoDisplay;
        result.message = error;
        return result;
    }
    result.videoDriver = window->driver();
    result.device = Renderer::DeviceName();

    auto renderer = std::make_shared<Renderer>();
    // the UI over the 3D picture: its labels in the world with each view, the canvases over everything
    auto painter = std::make_shared<UiPainter>();
    // Both callbacks hold the painter by shared pointer, which keeps it alive for as long as the
    // renderer keeps them.
    renderer->AddOverlay(
        RenderOverlay{[painter](Engine& e, const float* viewProjection, int w, int h) {
                          painter->PaintWorld(e, viewProjection, w, h);
                      },
                      [painter](Engine& e, int w, int h) { painter->PaintScreen(e, w, h); }});
    // A picture ignores the controls file, so it does not depend on the player's key bindings.
    auto input = options.controlsFile.empty() || options.picture
                     ? std::make_shared<SdlInput>()
                     : std::make_shared<SdlInput>(LoadControls(options.controlsFile, SdlInput::KeyCodes()));
    // the input pump runs first in each frame, the renderer draws after every other service's step
    std::vector<std::shared_ptr<EngineService>> services{input};
    for (auto& service : setup.services) services.push_back(service);
    // Called after the window is open, so these services can rely on that when they are made.
    if (options.makeServices)
        for (auto& service : options.makeServices()) services.push_back(std::move(service));
    services.push_back(renderer);
    setup.services = std::move(services);

    // Declared after the window, so it is destroyed first and its services go while the window
    // still exists.
    Engine engine(std::move(setup));
    if (options.picture) {
        // the offscreen driver may not honour the size asked for; the picture does
        const int width = options.window.width, height = options.window.height;
        // Set before start, so code that runs there already sees the final picture size.
        engine.screen().width = width;
        engine.screen().height = height;
        start(engine);
        RunPicture(*options.picture, engine, *renderer, width, height, result);
        result.lastFrame = renderer->stats();
    } else {
        int pw = 0, ph = 0;
        window->PixelSize(pw, ph);
        engine.screen().width = pw;
        engine.screen().height = ph;
        engine.screen().dpi = window->dpi();
        start(engine);
        RunWindow(options, *window, engine, *renderer, *input, result);
        result.lastFrame = renderer->stats();
    }
    return result;
}

}  // namespace ls
