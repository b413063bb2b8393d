#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace ls {

class Engine;
class GpuResources;
class RenderPrograms;
class RenderScene;
class ViewDrawer;
struct QualityLevel;

/// Something drawn over the 3D picture, such as the UI. Either call may be empty.
struct RenderOverlay {
    /// After each screen camera's 3D pass, into that camera's picture with its depth buffer, for text
    /// and markers placed in the world: the camera's view-projection matrix (16 floats, column-major,
    /// GL clip space) and the picture's size in pixels.
    std::function<void(Engine&, const float* viewProjection, int width, int height)> paintWorld;
    /// After every camera, at the window's full resolution: the screen-space UI.
    std::function<void(Engine&, int width, int height)> paintScreen;
};

/// Counts of the last frame, for benchmarks and tests.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    long long triangles = 0;
    /// Casters drawn into the sun's shadow map (none without shadows).
    int shadowCasters = 0;
};

/// Where a frame's picture goes: GL framebuffer `framebuffer` (0 for the window's) of this size in
/// pixels.
struct RenderOutput {
    unsigned framebuffer = 0;
    int width = 1280, height = 720;
};

/// What the passes of one frame share. The scene model says what there is to draw (cameras in their
/// order, draw lists, lights, settings); the view drawer draws one camera's view with it, for any pass.
struct RenderFrame {
    Engine& engine;
    RenderScene& scene;
    ViewDrawer& views;
    GpuResources& gpu;
    RenderPrograms& programs;
    const QualityLevel& quality;
    RenderOutput output;
    std::span<const RenderOverlay> overlays;
    RenderStats& stats;
};

/// One step of drawing a frame, such as the sun's shadow map, the cameras' views or the UI over them.
/// The renderer runs its passes in order every frame, with the GL context current. A new step is a
/// subclass and one line where the renderer lists its passes (the Renderer's constructor, or
/// Renderer::AddPass before a named one). A pass keeps its own GL objects, made with the context
/// current, and frees them in Release.
class RenderPass {
  public:
    virtual ~RenderPass() = default;
    /// What it is called, for placing other passes around it: "shadow", "scene", "overlay"...
    virtual std::string_view name() const = 0;
    /// Draws its part of the frame.
    virtual void Run(RenderFrame& frame) = 0;
    /// Frees its GL objects while the context is still current; it is not run again.
    virtual void Release() {}
};

}  // namespace ls
