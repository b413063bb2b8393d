#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Ref.h"

namespace ls {

class Light;

/// A gradient sky: the ground colour below the horizon, the horizon colour at it, the top colour
/// overhead, and the sun's disc where the sun light comes from. In files:
///   {"top": [r, g, b], "horizon": [r, g, b], "ground": [r, g, b], "exponent": 1.5, "sunSize": 0.04}
struct SkyMaterial {
    Color top{0.20f, 0.40f, 0.78f, 1};
    Color horizon{0.76f, 0.85f, 0.95f, 1};
    Color ground{0.34f, 0.35f, 0.37f, 1};
    /// How quickly the sky turns from the horizon colour to the top colour; 1 is even, higher keeps
    /// the horizon band thin.
    float exponent = 1.5f;
    /// Angular radius of the sun's disc in radians; 0 draws none.
    float sunSize = 0.035f;
};
void ReadValue(SkyMaterial& v, const Json& j, LoadContext& ctx);

/// A camera's own sky: a camera on the same object that clears to the sky shows this one instead of
/// the scene's while it is enabled.
class Skybox : public Component {
    LS_COMPONENT(Skybox)
  public:
    SkyMaterial material;

    void OnEnable() override;
    void OnDisable() override;
};

/// The scene's lighting and atmosphere: ambient light, distance fog, the sky and the sun. One per scene;
/// without one the renderer uses these defaults.
class RenderSettings : public Component {
    LS_COMPONENT(RenderSettings)
  public:
    /// Light that reaches every surface from above (sky) and from below (ground), mixed by the
    /// surface's facing.
    Color ambientColor{0.42f, 0.46f, 0.54f, 1};
    Color ambientGroundColor{0.22f, 0.21f, 0.20f, 1};
    /// Linear distance fog: surfaces fade into `fogColor` from `fogStart` to `fogEnd` metres away;
    /// nothing past `fogEnd` is drawn.
    bool fog = true;
    Color fogColor{0.72f, 0.80f, 0.90f, 1};
    float fogStart = 120;
    float fogEnd = 650;
    /// What cameras that clear to the sky show.
    SkyMaterial skybox;
    /// The directional light that is the sun (its direction places the sky's sun disc); without one the
    /// first directional light is taken.
    Ref<Light> sun;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ls
