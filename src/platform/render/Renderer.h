#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/RenderPass.h"
#include "platform/render/RenderScene.h"

namespace ls {

class GpuResources;
class RenderPrograms;

/// The OpenGL 3.3 renderer: draws the scene model (the RenderScene that the components register with)
/// for every camera, with the sky and the overlays. Each frame runs its passes in order: the sun's
/// shadow map ("shadow"), the cameras' views ("scene"), the screen's UI ("overlay").
/// Made, used and destroyed with a GL context current (the window's or an offscreen one). Each frame's
/// picture goes to the output framebuffer (the window's, or one the caller owns, e.g. for screenshots).
class Renderer : public EngineService, public RenderSceneOwner, private CameraDrawer {
  public:
    /// With a render scene of its own, which becomes the engine's (RenderScene::Of): an engine with a
    /// renderer is handed no other.
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Attach(Engine& engine) override;
    void Draw(Engine& engine) override;
    void Detach(Engine& engine) override;

    RenderScene& renderScene() override { return *scene_; }

    /// Where frames go: GL framebuffer `framebuffer` (0 for the window) of this size in pixels.
    void SetOutput(unsigned framebuffer, int width, int height);
    int outputWidth() const { return output_.width; }
    int outputHeight() const { return output_.height; }

    void AddOverlay(RenderOverlay overlay) { overlays_.push_back(std::move(overlay)); }

    /// Adds a pass to every frame, just before the pass called `before`, or last when none is.
    void AddPass(std::unique_ptr<RenderPass> pass, std::string_view before = {});
    /// The passes' names in the order they run.
    std::vector<std::string_view> passNames() const;

    const RenderStats& stats() const { return stats_; }
    /// The GL renderer's own name ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's name...).
    static std::string DeviceName();

  private:
    void RenderCameraNow(Camera& camera) override;
    void Release();

    std::unique_ptr<RenderScene> scene_;
    std::unique_ptr<GpuResources> gpu_;
    std::unique_ptr<RenderPrograms> programs_;
    RenderStats stats_;
    std::unique_ptr<ViewDrawer> views_;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    std::vector<RenderOverlay> overlays_;
    RenderOutput output_;
    uint64_t frames_ = 0;
};

}  // namespace ls
