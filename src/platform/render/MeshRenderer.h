#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ls {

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

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderScene;
    int renderSlot_ = -1;  // place in the render scene's list while it is drawn
};

}  // namespace ls
