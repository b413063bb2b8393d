#pragma once

#include "platform/core/Component.h"

namespace ls {

/// Marks a baked piece of the scene: its renderers' light-map places are what copies of the same piece
/// (LightmapPrefab with the same identifier) take.
class LightmapBase : public Component {
    LS_COMPONENT(LightmapBase)
  public:
    int lightmapId = 0;
};

}  // namespace ls
