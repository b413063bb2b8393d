#pragma once

#include <vector>

#include "platform/render/RenderPass.h"
#include "platform/render/RenderScene.h"
#include "platform/render/ShadowMap.h"

namespace ls {

class Camera;
class RenderTexture;
struct SkyMaterial;
struct GpuMesh;

/// A camera's view as drawn: the view and the size in pixels of the part of the target it covered.
struct DrawnView {
    CameraView view;
    int width = 0, height = 0;
};

/// Draws one camera's view of the scene model with OpenGL, for whichever pass asks: clears the camera's
/// part of the target, collects the model's draw list for the view, draws the solid surfaces front to
/// back, the sky, then the transparent surfaces, with this frame's sun shadows once a pass has drawn
/// them. A view with `invertCulling` (a mirrored one) swaps front and back faces for itself alone.
/// Made, used and destroyed with the GL context current.
class ViewDrawer {
  public:
    ViewDrawer(RenderScene& scene, GpuResources& gpu, RenderPrograms& programs, RenderStats& stats);
    ~ViewDrawer();
    ViewDrawer(const ViewDrawer&) = delete;
    ViewDrawer& operator=(const ViewDrawer&) = delete;

    /// At the start of each frame: no shadows yet.
    void BeginFrame();
    /// Draws `camera` into its viewport of GL framebuffer `framebuffer`, `width` by `height` pixels.
    DrawnView Draw(const Camera& camera, unsigned framebuffer, int width, int height);
    /// Draws a camera with a target texture at once, perhaps in the middle of another view, whose
    /// framebuffer, viewport and values come back afterwards (Camera::Render). Views nest a few deep.
    void DrawNow(const Camera& camera);

    /// Lit surfaces that receive shadows read them from this map, covering this box, for the rest of the
    /// frame.
    void UseShadows(const ShadowMap& map, const ShadowBox& box);
    /// The GPU copy of what a draw shows, uploaded on first use (a static batch again after a rebuild).
    const GpuMesh& MeshOf(const DrawCall& call);

    /// Binds nothing: no program, vertex array or picture (texture unit 0 active), for what draws with GL
    /// on its own (the overlays) and after it.
    void ResetState();
    /// Forgets which program and pictures are bound, after something else bound its own.
    void ForgetBindings();
    /// Frees its GL objects while the context is still current.
    void Release();

  private:
    void UploadFrame(const CameraView& view);
    void DrawCalls(const std::vector<DrawCall>& calls);
    void DrawSky(const SkyMaterial& sky);

    RenderScene& scene_;
    GpuResources& gpu_;
    RenderPrograms& programs_;
    RenderStats& stats_;
    const ShadowMap* shadowMap_ = nullptr;  // this frame's sun shadows, or null
    ShadowBox shadowBox_;
    std::vector<DrawList> lists_;  // one per nesting level of DrawNow
    int nesting_ = 0;
    const CameraView* currentView_ = nullptr;
    const RenderTexture* drawingInto_ = nullptr;  // the picture DrawNow draws into, or null
    unsigned frameBuffer_ = 0;                    // the per-view uniform buffer
    int skyDome_ = -1;
    unsigned boundProgram_ = 0, boundTexture_ = 0, boundLightMap_ = 0;
    int unflushedTriangles_ = 0;  // drawn since the driver was last handed its work
};

}  // namespace ls
