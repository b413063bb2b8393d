#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Matrix.h"
#include "platform/render/CameraMath.h"
#include "platform/render/LightSelection.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ls {

class Camera;
class Light;
class LightmapSettings;
class MeshRenderer;
class RenderScene;
class RenderSettings;

/// One mesh renderer as the renderer keeps it between frames.
struct RenderItem {
    MeshRenderer* renderer = nullptr;
    /// World bounds and normal matrix, kept while the transform's world version is unchanged.
    uint64_t worldVersion = ~uint64_t(0);
    const Mesh* boundsMesh = nullptr;
    Bounds bounds;
    float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // column-major 3×3
    /// Index of the static batch it was merged into, or −1.
    int batch = -1;
    /// Some light drives its emission, so it is drawn on its own rather than merged.
    bool glowDriven = false;
    /// Its static flag has been seen (and the renderer merged, when it could be).
    bool staticChecked = false;
    /// The light-map place it was merged with: a change (a copy handed its base's light maps after it
    /// was first drawn) merges it again.
    int mergedLightmapIndex = -1;
    Vec2 mergedLightmapScale{1, 1}, mergedLightmapOffset{0, 0};
    /// Left to the drawing backend: its handle for the mesh last drawn, and which mesh that was.
    int gpuMesh = -1;
    const Mesh* gpuMeshOf = nullptr;
};

/// Static renderers of one material, layer, patch of ground and receiveShadows flag, with or without
/// second texture coordinates, merged into one mesh in world space.
struct StaticBatch {
    Material material;
    int layer = 0;
    int64_t cell = 0;
    bool receiveShadows = true;
    bool uvs2 = false;
    /// The entry of the scene's light maps its members lie in (their placements are in the merged second
    /// coordinates), or −1.
    int lightmapIndex = -1;
    /// The mesh's first this many indices are the members that cast shadows.
    int casterIndexCount = 0;
    std::vector<MeshRenderer*> members;
    Mesh mesh;  // emptied once a renderer has uploaded it; rebuilt from the members when they change
    Bounds bounds;
    int version = 0;  // counts rebuilds, so the backend knows to upload again
    bool dirty = false;
    int gpuMesh = -1;
    int gpuVersion = -1;
};

/// A camera's view for one frame.
struct CameraView {
    const Camera* camera = nullptr;
    Mat4 view, projection, viewProjection;
    Vec3 position;
    /// Nothing farther is drawn: the camera's far clip, the quality's draw distance or the fog's end.
    float cullDistance = 1000;
    Frustum frustum;
    int cullingMask = -1;
    /// A mirrored view (the camera's invertCulling): front and back faces swap for this view alone.
    bool invertCulling = false;
};

/// One thing to draw: a renderer on its own or a static batch, with the lights picked for it.
struct DrawCall {
    RenderItem* item = nullptr;
    StaticBatch* batch = nullptr;
    float distance = 0;  // from the camera to the bounds' centre
    bool sunLit = false;
    /// Lit by a light map: lights already in the maps are not picked for it.
    bool lightMapped = false;
    LightPick lights;
    const Material& material() const;
    const Bounds& bounds() const;
    bool receiveShadows() const;
};

/// What one camera draws this frame: solid surfaces front to back, then transparent ones back to front.
/// Kept and reused from frame to frame, so collecting allocates nothing once it has grown.
struct DrawList {
    std::vector<DrawCall> opaque;
    std::vector<DrawCall> transparent;
    /// The drawn renderers that have observers (RenderObserver), to be told before the view is drawn.
    std::vector<MeshRenderer*> observed;
    void clear() {
        opaque.clear();
        transparent.clear();
        observed.clear();
    }
};

/// What draws a camera's view at once when the camera asks (Camera::Render): the GL renderer.
class CameraDrawer {
  public:
    virtual void RenderCameraNow(Camera& camera) = 0;

  protected:
    ~CameraDrawer() = default;
};

/// A service that keeps the engine's render scene when the engine was handed none of its own: the GL
/// renderer, which keeps the one it draws.
class RenderSceneOwner {
  public:
    virtual RenderScene& renderScene() = 0;

  protected:
    ~RenderSceneOwner() = default;
};

/// The drawable side of a scene, kept up to date by its components: mesh renderers, lights, cameras and
/// the render settings register themselves while they are enabled. Each frame it turns them into draw
/// lists per camera: culled against the view and the draw distance, static geometry merged, lights
/// picked per object. It needs no GPU, so tests use it as it is, as a service of its own; the GL
/// renderer keeps one and draws its lists.
class RenderScene : public EngineService {
  public:
    RenderScene();
    ~RenderScene() override;

    /// The render scene handed to this engine, or the one its renderer keeps, or null (headless).
    static RenderScene* Of(Engine& engine);

    // Registration, from the components' OnEnable and OnDisable.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(RenderSettings& settings);
    void Remove(RenderSettings& settings);
    void Add(LightmapSettings& lightmaps);
    void Remove(LightmapSettings& lightmaps);

    /// Brings the frame's data up to date: lamp glow, static batches, the lights, the camera order.
    void PrepareFrame();
    /// Enabled cameras in drawing order: those drawing into a texture first, then by depth.
    std::span<Camera* const> cameras() const { return cameraOrder_; }
    CameraView MakeView(const Camera& camera, float aspect) const;
    /// The draws of one view, culled and sorted.
    void Collect(const CameraView& view, DrawList& out);
    /// Tells the observers of the renderers in `list` that they are about to be drawn for `camera`'s
    /// `view`; they may draw other views meanwhile (a mirror's camera), which leave `list` as it is.
    void NotifyWillRender(const DrawList& list, const Camera& camera, const CameraView& view);
    /// Takes a renderer out of its static batch, if it is in one, and keeps it out.
    void DrawOnItsOwn(MeshRenderer& renderer);
    /// What casts the sun's shadow inside `box`: the solid renderers and static batches that cast
    /// shadows, on a layer in `cullingMask`, in no particular order.
    void CollectCasters(const Frustum& box, int cullingMask, std::vector<DrawCall>& out);

    /// The scene's settings, or defaults when it has none.
    const RenderSettings& settings() const;
    /// The sun of this frame, or null.
    const LightInfo* sun() const { return hasSun_ ? &sun_ : nullptr; }
    /// The other lights of this frame that light anything; DrawCall::lights index these.
    std::span<const LightInfo> lights() const { return frameLights_; }
    /// Entry `index` of the scene's light maps, or null (no such entry, or no list).
    const TexturePtr* lightmap(int index) const;
    /// The light map a draw is lit by and where its second coordinates put it (scale, offset): the scene's
    /// map its renderer names, else its material's own; null for none.
    const TexturePtr* LightMapOf(const DrawCall& call, Vec2& scale, Vec2& offset) const;
    std::span<const std::unique_ptr<StaticBatch>> batches() const { return batches_; }
    std::size_t rendererCount() const { return items_.size(); }

    /// Draws a camera at once (Camera::Render) through the drawer; nothing without one (headless).
    void RenderCameraNow(Camera& camera) {
        if (drawer_) drawer_->RenderCameraNow(camera);
    }
    /// The renderer that draws this scene registers here while it can draw; null for none.
    void SetDrawer(CameraDrawer* drawer) { drawer_ = drawer; }
    CameraDrawer* drawer() const { return drawer_; }

    /// Ground patches of static batches are this many metres square.
    static constexpr float kBatchCellSize = 64;

  private:
    void UpdateWorld(RenderItem& item);
    void UpdateGlow();
    void UpdateBatches();
    void Unbatch(RenderItem& item);
    void RebuildBatch(StaticBatch& batch);
    void GatherLights();
    void OrderCameras();
    bool Batchable(const MeshRenderer& renderer) const;

    std::vector<RenderItem> items_;
    std::vector<std::unique_ptr<StaticBatch>> batches_;
    std::unordered_multimap<int64_t, int> batchesByCell_;
    std::vector<Light*> lightComponents_;
    std::vector<LightInfo> frameLights_;
    LightInfo sun_;
    bool hasSun_ = false;
    std::vector<Camera*> cameraComponents_, cameraOrder_;
    std::vector<RenderSettings*> settingsComponents_;
    std::vector<LightmapSettings*> lightmapComponents_;
    std::unique_ptr<RenderSettings> defaultSettings_;
    CameraDrawer* drawer_ = nullptr;
};

}  // namespace ls
