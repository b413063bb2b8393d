#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class MeshRenderer;

enum class LightType { Directional, Point, Spot };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };
/// Whether a light's light is baked into the scene's light maps: not at all (it lights everything as
/// it goes), for light-mapped surfaces only (Mixed: it still lights the others, such as cars, as it
/// goes), or wholly (Baked: it lights nothing as it goes, though its lamp still glows).
enum class LightmapBakeType { Realtime, Mixed, Baked };

template <>
struct EnumNames<LightType> {
    static constexpr std::array<std::string_view, 3> names{"Directional", "Point", "Spot"};
};
template <>
struct EnumNames<LightRenderMode> {
    static constexpr std::array<std::string_view, 3> names{"Auto", "ForcePixel", "ForceVertex"};
};
template <>
struct EnumNames<LightmapBakeType> {
    static constexpr std::array<std::string_view, 3> names{"Realtime", "Mixed", "Baked"};
};

/// A light source at the object's transform; a directional light shines along the object's forward axis,
/// a spot light in a cone around it.
class Light : public Component {
    LS_COMPONENT(Light)
  public:
    LightType type = LightType::Point;  // "lightType" in files
    Color color = Color::White();
    float intensity = 1;
    /// Distance at which a point or spot light has faded out, in metres.
    float range = 10;
    /// Full angle of a spot light's cone, in degrees.
    float spotAngle = 30;
    LightRenderMode renderMode = LightRenderMode::Auto;
    /// Layers the light illuminates, one bit per layer; 0 lights nothing (a lamp that only glows).
    int cullingMask = -1;
    bool shadows = false;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;

    /// The lamp's own mesh: its emission follows this light's intensity, fully lit at `glowIntensity`,
    /// so a lamp glows even when it lights nothing.
    Ref<MeshRenderer> glowMesh;
    float glowIntensity = 1;

    /// The fraction of full glow that the current intensity gives (0 while the light is off).
    float GlowFraction() const;

    void OnEnable() override;
    /// A light that goes out takes its lamp's glow with it.
    void OnDisable() override;
};

}  // namespace ls
