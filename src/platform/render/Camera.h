#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Matrix.h"
#include "platform/render/RenderTexture.h"

namespace ls {

struct SkyMaterial;

/// What a camera's picture starts from before the scene is drawn over it.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::array<std::string_view, 4> names{"Skybox", "SolidColor", "Depth", "Nothing"};
};

/// A view of the scene from the object's transform, looking along its forward axis. Enabled cameras
/// draw every frame in increasing depth order; a disabled one draws only when asked (Render()).
class Camera : public Component {
    LS_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Cameras are drawn in increasing depth order, later ones over earlier ones.
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// The colour cleared to with SolidColor.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Layers drawn, one bit per object layer.
    int cullingMask = -1;
    /// The part of the target drawn into, as fractions of its size from the lower left corner.
    Vec2 viewportPosition{0, 0};
    Vec2 viewportSize{1, 1};
    bool orthographic = false;
    /// Half the height of an orthographic view, in metres.
    float orthographicSize = 5;

    /// Draws into this picture instead of the screen when set (made at run time, not in files).
    RenderTexturePtr targetTexture;
    /// Draws a mirrored view (a reflection through a custom view matrix): front and back faces swap
    /// for this camera's views alone (set at run time, not in files).
    bool invertCulling = false;

    /// The enabled camera on the first shown object tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);

    /// World to camera space: the camera at the origin looking down −z, the usual view space of GL.
    /// Derived from the transform unless set.
    Mat4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Mat4& m) { customView_ = m; }
    void ResetWorldToCameraMatrix() { customView_.reset(); }
    /// Camera space to clip space for a picture of this aspect (width / height); derived from the
    /// fields unless set.
    Mat4 projectionMatrix(float aspect) const;
    void SetProjectionMatrix(const Mat4& m) { customProjection_ = m; }
    void ResetProjectionMatrix() { customProjection_.reset(); }
    bool hasCustomProjection() const { return customProjection_.has_value(); }

    /// Draws this camera once now, into its target (e.g. a mirror's camera, which stays disabled).
    /// Does nothing without a renderer.
    void Render();

    /// The sky it clears to: its own (a Skybox on its object), or null for the scene's.
    const SkyMaterial* skyMaterial() const { return sky_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Skybox;
    std::optional<Mat4> customView_, customProjection_;
    const SkyMaterial* sky_ = nullptr;
};

}  // namespace ls
