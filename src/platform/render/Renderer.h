#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlProgram.h"
#include "platform/render/RenderScene.h"
#include "platform/render/ShadowMap.h"

namespace ls {

class GpuResources;
class RenderPrograms;
struct GpuTarget;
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

/// The OpenGL 3.3 renderer: draws the render scene's lists for every camera, the sky, and the overlays.
/// Made, used and destroyed with a GL context current (the window's or an offscreen one). Each frame's
/// picture goes to the output framebuffer (the window's, or one the caller owns, e.g. for screenshots).
class Renderer : public RenderScene {
  public:
    Renderer();
    ~Renderer() override;

    void Draw(Engine& engine) override;
    void Detach(Engine& engine) override;
    void RenderCameraNow(Camera& camera) override;

    /// Where frames go: GL framebuffer `framebuffer` (0 for the window) of this size in pixels.
    void SetOutput(unsigned framebuffer, int width, int height);
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }

    void AddOverlay(RenderOverlay overlay) { overlays_.push_back(std::move(overlay)); }

    /// Draws mirrored views: front and back faces swap.
    bool invertCulling = false;

    const RenderStats& stats() const { return stats_; }
    /// The GL renderer's own name ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's name...).
    static std::string DeviceName();

  private:
    struct SceneTarget;

    void RenderView(Camera& camera, unsigned framebuffer, int width, int height, bool screen);
    void UploadFrame(const CameraView& view);
    void DrawCalls(const std::vector<DrawCall>& calls);
    int GpuMeshOf(const DrawCall& call);
    void DrawShadowMap();
    void DrawSky();
    void PrepareSceneTarget(const QualityLevel& quality);
    void ResolveSceneTarget();
    void ResetState();
    void Release();
    void PaintOverlaysWorld(const CameraView& view, int width, int height);

    std::unique_ptr<GpuResources> gpu_;
    std::unique_ptr<RenderPrograms> programs_;
    std::unique_ptr<SceneTarget> sceneTarget_;
    std::unique_ptr<ShadowMap> shadowMap_;
    ShadowBox shadowBox_;
    std::vector<DrawCall> shadowCasters_;
    bool shadowsDrawn_ = false;  // this frame's map holds the sun's shadows
    std::vector<RenderOverlay> overlays_;
    std::vector<ls::DrawList> lists_;  // one per nesting level of RenderCameraNow
    int nesting_ = 0;
    Engine* engine_ = nullptr;
    unsigned frameBuffer_ = 0;  // the per-view uniform buffer
    int skyDome_ = -1;
    unsigned emptyVao_ = 0;  // for the triangle that stretches the picture, which has no vertices
    unsigned output_ = 0;
    int outputWidth_ = 1280, outputHeight_ = 720;
    unsigned boundProgram_ = 0, boundTexture_ = 0;
    int unflushedTriangles_ = 0;  // drawn since the driver was last handed its work
    const CameraView* currentView_ = nullptr;
    RenderStats stats_;
    uint64_t frames_ = 0;
};

}  // namespace ls
