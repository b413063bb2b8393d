#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"
#include "platform/render/Texture.h"

namespace ls {

class GameObject;

/// What a bake takes besides the piece itself.
struct LightBakeOptions {
    /// The piece's lamps shine at their intensity times this: 0 by day (only the ambient shade is baked).
    float lampIntensity = 1;
    /// Light-map texels per metre of surface.
    float texelsPerMetre = 1;
};

/// One road piece's baked light: one light map, and for each renderer of the piece in hierarchy order
/// (LightmapPrefab::RenderersInHierarchy) where on the map it lies; renderers the map does not cover
/// (no second texture coordinates, unlit, moving) are left out.
struct PieceLightmap {
    struct Place {
        bool baked = false;
        Vec2 scale{1, 1};
        Vec2 offset{0, 0};
    };
    TexturePtr map;
    std::vector<Place> places;
    /// Sums up everything the bake read: the same key, the same bytes.
    uint64_t key = 0;
    /// Where the map came from this time.
    enum class Source { Baked, Cache, Rebaked } source = Source::Baked;
};

/// Bakes the street lamps' pools and a soft ambient shade onto a piece: every static, lit renderer below
/// `root` whose mesh has second texture coordinates gets a part of one light map. A texel holds, in its
/// colour, the light of the piece's point and spot lights there (as the renderer's per-pixel lights
/// would give it, a point light's sent downwards as a street lamp's reflector does) and, in its alpha, the
/// share of the sky that the piece's own geometry leaves open.
PieceLightmap BakePieceLightmap(const GameObject& root, const LightBakeOptions& options);

/// The same through a cache folder: a file there that was baked from the same inputs is read instead of
/// baking; a damaged one is refused with one line and baked again. An empty folder keeps no cache.
PieceLightmap LoadOrBakePieceLightmap(const GameObject& root, const std::string& name,
                                      const LightBakeOptions& options, const std::filesystem::path& folder);

/// The cache file of a piece in `folder`.
std::filesystem::path LightmapCacheFile(const std::filesystem::path& folder, const std::string& name);

/// Bakes the scene's road pieces when it starts (or reads them from the data folder's cache) and hands
/// the light maps to the scene's bases: every LightmapBase whose identifier is that of a piece gets the
/// piece's placements on its renderers; a base object with no renderers of its own (one that stands for
/// a piece the scene does not place) gets a holder renderer per place, drawn by nothing. Copies of the
/// pieces made later take them from the bases (LightmapPrefab). Its object comes first in the scene, so
/// that it starts before the pieces do. Runs that draw nothing bake nothing.
class LightmapBaker : public Component {
    LS_COMPONENT(LightmapBaker)
  public:
    /// The templates baked, and the identifier of each (as their LightmapPrefab and the bases have it).
    std::vector<TemplateRef> pieces;
    std::vector<int> lightmapIds;
    float lampIntensity = 1;
    float texelsPerMetre = 1;

    void Start() override;

  private:
    void HandOver(const PieceLightmap& baked, int lightmapId, int index);
};

}  // namespace ls
