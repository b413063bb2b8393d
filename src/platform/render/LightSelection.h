#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace ls {

/// Most point, spot and extra directional lights that light one drawn object.
constexpr int kMaxDrawLights = 4;

/// A light as the renderer sees it in one frame.
struct LightInfo {
    enum class Kind : uint8_t { Directional, Point, Spot };
    Kind kind = Kind::Point;
    Vec3 position;
    Vec3 direction{0, 0, 1};  // where the light shines
    Vec3 color;               // colour × intensity
    float range = 10;
    float spotCosOuter = 0;  // cosine of half the cone
    int cullingMask = -1;
    /// Taken before any other (render mode ForcePixel), or only after all others (ForceVertex).
    int priority = 0;
    /// Casts shadows (only the sun's are drawn).
    bool shadows = false;
    /// Its light on light-mapped surfaces is in their maps already (a Mixed light).
    bool inLightMaps = false;
};

/// The lights picked for one object: indices into the frame's list, best first.
struct LightPick {
    int count = 0;
    std::array<uint16_t, kMaxDrawLights> index{};
};

/// Picks up to `maxCount` (at most kMaxDrawLights) lights for an object on `layer` with these world
/// bounds: only lights whose culling mask holds the layer and whose range reaches the box; by priority,
/// then nearest first (directional lights count as nearest). A light-mapped object takes no light
/// that its map holds already.
LightPick SelectLights(std::span<const LightInfo> lights, const Bounds& bounds, int layer, int maxCount,
                       bool lightMapped = false);

}  // namespace ls
