#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ls {

class Camera;
struct CameraView;

/// Something that acts each time a renderer is about to be drawn for a camera, before the draw: a
/// mirror renders its reflection for that camera first. Called for renderers the camera sees, once per
/// camera view, inside the frame's drawing.
class RenderObserver {
  public:
    /// `view` is the camera's view as it is drawn now: its world-to-camera and projection matrices.
    virtual void OnWillRenderObject(const Camera& camera, const CameraView& view) = 0;

  protected:
    ~RenderObserver() = default;
};

/// Draws a mesh at the object's transform with a material.
class MeshRenderer : public Component {
    LS_COMPONENT(MeshRenderer)
  public:
    MeshRef mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Never moves after it is created, so the renderer may merge it with its neighbours.
    bool isStatic = false;

    /// Light baked for this renderer: the entry of the scene's light maps (LightmapSettings) it lies in,
    /// −1 for none, read at the mesh's second texture coordinates times `lightmapScale` plus
    /// `lightmapOffset`. It takes the place of the material's own light map; set before the renderer is
    /// first drawn (a static renderer is merged then).
    int lightmapIndex = -1;
    Vec2 lightmapScale{1, 1};
    Vec2 lightmapOffset{0, 0};

    /// Scales the material's emission; a lamp's light sets it from its intensity (see Light::glowMesh).
    float emissionFactor = 1;

    /// The mesh's bounds in world space (the box around the transformed local bounds); empty without
    /// a mesh.
    Bounds worldBounds() const;

    /// `observer` hears each time this renderer is about to be drawn for a camera, until removed. A
    /// renderer with an observer is drawn on its own, never merged into a static batch.
    void AddRenderObserver(RenderObserver& observer);
    void RemoveRenderObserver(RenderObserver& observer);
    const std::vector<RenderObserver*>& renderObservers() const { return observers_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderScene;
    int renderSlot_ = -1;  // place in the render scene's list while it is drawn
    std::vector<RenderObserver*> observers_;
};

}  // namespace ls
