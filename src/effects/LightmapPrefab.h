#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ls {

class LightmapBase;
class MeshRenderer;

/// Gives a piece that took no part in the scene's baking, such as a copy of a road template made during
/// the ride, the light maps of the scene's baked piece with the same identifier: renderer k of this
/// object and its children takes the light-map index and place of renderer k of the base's.
class LightmapPrefab : public Component {
    LS_COMPONENT(LightmapPrefab)
  public:
    int lightmapID = 0;

    void Start() override;
    /// The hand-over from every base whose identifier is this one's.
    void UpdateLightmap();

    /// The renderers of an object and of its children, in hierarchy order (each object's own before its
    /// children's, children in order), hidden and disabled ones too.
    static std::vector<MeshRenderer*> RenderersInHierarchy(const GameObject& root);

  private:
    std::vector<Ref<LightmapBase>> targetLightmaps;
};

}  // namespace ls
