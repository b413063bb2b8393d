#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "data/Tags.h"
#include "platform/core/Component.h"
#include "platform/core/Matrix.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"

namespace ls {

/// A flat reflecting surface, such as a wet road: each time its object is about to be drawn for a
/// camera, it renders the scene mirrored in the object's plane into a picture that the object's
/// reflective material mixes over its own colour. One hidden reflection camera per camera that draws the
/// object; reflections are one level deep (a mirror seen in a mirror shows what it last rendered).
/// Drawn only at quality levels with reflections, into a picture no larger than the level allows.
class PlanarRealtimeReflection : public Component, private RenderObserver {
    LS_COMPONENT(PlanarRealtimeReflection)
  public:
    /// A plane (x, y, z, w): the points p with (x, y, z) · p + w = 0.
    using Plane = std::array<float, 4>;

    /// Render the reflection with no per-pixel lights.
    bool m_DisablePixelLights = true;
    /// Width and height of the reflection picture in pixels.
    int m_TextureResolution = 1024;
    /// How far the reflection plane is moved along its normal before clipping, in metres.
    float m_clipPlaneOffset = 0.07f;
    /// Take the plane's normal from the mesh's first normal instead of the object's up axis.
    bool m_NormalsFromMesh = false;
    /// Add the distance of the mesh's first vertex from the object's origin to the offset...
    bool m_BaseClipOffsetFromMesh = false;
    /// ...or subtract it (the first of the two wins when both are set).
    bool m_BaseClipOffsetFromMeshInverted = false;
    /// Layers drawn into the reflection; layer 4 never is.
    int m_ReflectLayers = -1;

    /// The layer that is never reflected: the small things that would only cost a reflection's time.
    static constexpr int kNeverReflectedLayer = layers::kNeverReflected;

    void OnEnable() override;
    void OnDisable() override;
    /// Renders the reflection for `camera` (the engine calls it before it draws the object for a
    /// camera; `view` is that camera's view as drawn).
    void OnWillRenderObject(const Camera& camera, const CameraView& view) override;

    // What it holds, for tests and the benchmark.
    const RenderTexturePtr& reflectionTexture() const { return m_ReflectionTexture; }
    /// The reflection camera of `camera`, or null before that camera has drawn the object.
    Camera* reflectionCameraFor(const Camera& camera) const;
    std::size_t reflectionCameraCount() const { return m_ReflectionCameras.size(); }
    float finalClipPlaneOffset() const { return m_finalClipPlaneOffset; }
    static bool insideRendering() { return s_InsideRendering; }

    /// The reflection of points in `plane` (its normal of unit length).
    static Mat4 CalculateReflectionMatrix(const Plane& plane);
    /// The plane through `position` with `normal`, moved `offset` along the normal, in the space of
    /// `worldToCamera`; `sideSign` 1 keeps the normal's side.
    static Plane CameraSpacePlane(const Mat4& worldToCamera, const Vec3& position, const Vec3& normal,
                                  float sideSign, float offset);
    /// `projection` with its near plane replaced by `clipPlane` (in camera space), so nothing behind
    /// the plane is drawn.
    static Mat4 CalculateObliqueMatrix(const Mat4& projection, const Plane& clipPlane);

  private:
    bool CanRender() const;
    void TakeNormalAndOffset();
    Camera& CreateSurfaceObjects(const Camera& currentCamera);
    void UpdateCameraModes(const Camera& src, Camera& dest) const;
    void RenderReflection(const Camera& camera, const CameraView& view, Camera& reflectionCamera);
    void SetMaterialProperties(const CameraView& view);
    void ReleaseSurfaceObjects();
    int TextureSize() const;

    float m_finalClipPlaneOffset = 0;
    Vec3 m_calculatedNormal;
    // by the instance number of the camera's object, which no later object is given
    std::unordered_map<uint64_t, Ref<Camera>> m_ReflectionCameras;
    RenderTexturePtr m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    static bool s_InsideRendering;

    Ref<MeshRenderer> renderer_;  // the object's, which it hears about
};

}  // namespace ls
