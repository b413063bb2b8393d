#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"

namespace ls {

/// The scene's light maps: the pictures its baked light lies in, which renderers name by their
/// `lightmapIndex`. One per scene (the latest enabled one counts); the list is filled by code, the
/// scene's baker, before the renderers are first drawn.
class LightmapSettings : public Component {
    LS_COMPONENT(LightmapSettings)
  public:
    std::vector<TexturePtr> lightmaps;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ls
