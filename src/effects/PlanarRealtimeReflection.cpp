/*
 * Renders a mirrored view of the scene whenever the observed renderer is about to be drawn, then
 * gives the picture and a projection matrix to that renderer's material. OnEnable subscribes to
 * the renderer, and its callback OnWillRenderObject runs the steps in a fixed order: normal and
 * offset, picture and camera, camera settings, the render, material properties. Later steps read
 * what earlier ones left in members, so the order matters. A static flag shared by all surfaces
 * stops one reflection render from starting another. OnDisable unsubscribes and lets the picture
 * and the cameras go.
 */
#include "effects/PlanarRealtimeReflection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"

namespace ls {

LS_REGISTER_COMPONENT(PlanarRealtimeReflection) {
    t.Field("m_DisablePixelLights", &PlanarRealtimeReflection::m_DisablePixelLights)
        .Field("m_TextureResolution", &PlanarRealtimeReflection::m_TextureResolution,
               FieldRange{16, 4096, false, "pixels"})
        .Field("m_clipPlaneOffset", &PlanarRealtimeReflection::m_clipPlaneOffset,
               FieldRange{-100, 100, false, "m"})
        .Field("m_NormalsFromMesh", &PlanarRealtimeReflection::m_NormalsFromMesh)
        .Field("m_BaseClipOffsetFromMesh", &PlanarRealtimeReflection::m_BaseClipOffsetFromMesh)
        .Field("m_BaseClipOffsetFromMeshInverted",
               &PlanarRealtimeReflection::m_BaseClipOffsetFromMeshInverted)
        .Field("m_ReflectLayers", &PlanarRealtimeReflection::m_ReflectLayers);
}

bool PlanarRealtimeReflection::s_InsideRendering = false;

namespace {

const Material::Property kReflectionTex = Material::PropertyToID("_ReflectionTex");
const Material::Property kProjMatrix = Material::PropertyToID("_ProjMatrix");

// Gives 0 for 0, so a clip plane with no x or y part aims CalculateObliqueMatrix at the middle of
// the view in that direction, not at a corner.
float Sgn(float a) {
    return a > 0.0f ? 1.0f : a < 0.0f ? -1.0f : 0.0f;
}

// The result keeps its w undivided. CalculateObliqueMatrix counts on the projection's last row
// times this vector being 1, which a division by w would break.
std::array<float, 4> Multiply(const Mat4& m, const std::array<float, 4>& v) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += m.at(row, k) * v[k];
    return out;
}

// A mesh without vertices counts as none, so callers may read positions[0] once this returns
// non-null.
const Mesh* MeshOf(const MeshRenderer& renderer) {
    const Mesh* mesh = renderer.mesh.mesh.get();
    return mesh && !mesh->positions.empty() ? mesh : nullptr;
}

}  // namespace

void PlanarRealtimeReflection::OnEnable() {
    renderer_ = MakeRef(GetComponent<MeshRenderer>());
    if (renderer_) renderer_->AddRenderObserver(*this);
}

void PlanarRealtimeReflection::OnDisable() {
    if (renderer_) renderer_->RemoveRenderObserver(*this);
    ReleaseSurfaceObjects();
}

void PlanarRealtimeReflection::ReleaseSurfaceObjects() {
    m_ReflectionTexture.reset();
    m_OldReflectionTextureSize = 0;
    for (auto& [id, reflectionCamera] : m_ReflectionCameras)
        if (reflectionCamera) engine().Destroy(&reflectionCamera->gameObject());
    m_ReflectionCameras.clear();
    // the surface shows its own colour alone until a reflection is rendered again
    if (renderer_) renderer_->material.SetTexture(kReflectionTex, nullptr);
}

Camera* PlanarRealtimeReflection::reflectionCameraFor(const Camera& camera) const {
    auto it = m_ReflectionCameras.find(camera.gameObject().instanceId());
    return it == m_ReflectionCameras.end() ? nullptr : it->second.get();
}

// The smaller of the two limits: 1024 asked for at a level that allows 512 gives 512. It is worked
// out again for each render, so a changed quality level takes effect at the next one.
int PlanarRealtimeReflection::TextureSize() const {
    return std::min(m_TextureResolution, QualitySettings::current().reflectionTextureSize);
}

bool PlanarRealtimeReflection::CanRender() const {
    return isActiveAndEnabled() && renderer_ && renderer_->isActiveAndEnabled() && renderer_->mesh;
}

void PlanarRealtimeReflection::OnWillRenderObject(const Camera& camera, const CameraView& view) {
    if (!CanRender()) return;
    if (!QualitySettings::current().reflections) {
        // this quality level draws no reflections: what the last one made is let go once
        if (m_ReflectionTexture || !m_ReflectionCameras.empty()) ReleaseSurfaceObjects();
        return;
    }
    TakeNormalAndOffset();
    // one level deep: a reflecting surface seen by a reflection camera shows what it has
    if (s_InsideRendering) return;
    // Set before the render because Render() can bring this callback to any reflecting surface in
    // sight. The steps up to the reset must not return early: the flag would stay set and no
    // surface would render a reflection again.
    s_InsideRendering = true;
    Camera& reflectionCamera = CreateSurfaceObjects(camera);
    // The light count is a global quality setting, so it is saved here and put back after the
    // render; otherwise the rest of the frame would lose its pixel lights too.
    const int pixelLights = QualitySettings::current().pixelLightCount;
    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(0);
    UpdateCameraModes(camera, reflectionCamera);
    RenderReflection(camera, view, reflectionCamera);
    SetMaterialProperties(view);
    if (m_DisablePixelLights) QualitySettings::SetPixelLightCount(pixelLights);
    s_InsideRendering = false;
}

void PlanarRealtimeReflection::TakeNormalAndOffset() {
    const Mesh* mesh = MeshOf(*renderer_);
    // The normal is only rotated, so the object's scale does not change its length; the reflection
    // matrix needs a unit normal.
    if (m_NormalsFromMesh && mesh && !mesh->normals.empty())
        m_calculatedNormal = transform().rotation() * mesh->normals[0];
    if ((m_BaseClipOffsetFromMesh || m_BaseClipOffsetFromMeshInverted) && mesh) {
        const float distance =
            Vec3::Distance(transform().position(), transform().TransformPoint(mesh->positions[0]));
        // The distance is measured in world space, so the object's scale counts. With the first
        // vertex 0.2 m from the origin and an offset of 0.07, adding gives 0.27 and the inverted
        // form gives -0.13.
        m_finalClipPlaneOffset =
            m_BaseClipOffsetFromMesh ? distance + m_clipPlaneOffset : m_clipPlaneOffset - distance;
    } else {
        m_finalClipPlaneOffset = m_clipPlaneOffset;
    }
}

Camera& PlanarRealtimeReflection::CreateSurfaceObjects(const Camera& currentCamera) {
    const int size = TextureSize();
    // One picture serves all cameras: each camera's callback renders into it again before that
    // camera draws the object. It is replaced only when the wanted size changes.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != size) {
        m_ReflectionTexture = std::make_shared<RenderTexture>(
            size, size, 16, "__SurfaceReflection" + std::to_string(gameObject().instanceId()));
        m_OldReflectionTextureSize = size;
    }
    const uint64_t cameraId = currentCamera.gameObject().instanceId();
    // Looking up a new camera adds an empty entry, which is filled at the end. An entry whose
    // reference has become empty is filled again in the same way.
    Ref<Camera>& slot = m_ReflectionCameras[cameraId];
    if (slot) return *slot;
    // hidden: drawn only when asked, never as a camera of its own
    GameObject& go =
        engine().CreateObject("Surface Refl Camera id" + std::to_string(gameObject().instanceId()) + " for " +
                              std::to_string(cameraId));
    Camera& reflectionCamera = go.AddComponent<Camera>();
    reflectionCamera.SetEnabled(false);
    go.AddComponent<Skybox>();
    go.transform().SetPositionAndRotation(transform().position(), transform().rotation());
    slot = MakeRef(&reflectionCamera);
    return reflectionCamera;
}

// Runs before each render, so the reflection follows later changes to the source camera. If the
// source clears to a sky but has no sky material, the copy's Skybox is switched off rather than
// left showing an earlier sky.
void PlanarRealtimeReflection::UpdateCameraModes(const Camera& src, Camera& dest) const {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColor = src.backgroundColor;
    if (src.clearFlags == CameraClearFlags::Skybox) {
        Skybox* sky = dest.GetComponent<Skybox>();
        if (sky && src.skyMaterial()) {
            sky->material = *src.skyMaterial();
            sky->SetEnabled(true);
        } else if (sky) {
            sky->SetEnabled(false);
        }
    }
    dest.farClip = src.farClip;
    dest.nearClip = src.nearClip;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    dest.orthographicSize = src.orthographicSize;
}

void PlanarRealtimeReflection::RenderReflection(const Camera& camera, const CameraView& view,
                                                Camera& reflectionCamera) {
    const Vec3 pos = transform().position();
    const Vec3 normal = m_NormalsFromMesh && MeshOf(*renderer_) ? m_calculatedNormal : transform().up();
    // The offset moves the plane along its normal: for a level surface at height 0 with offset
    // 0.07, d is -0.07 and the plane is y = 0.07.
    const float d = -Vec3::Dot(normal, pos) - m_finalClipPlaneOffset;
    const Plane reflectionPlane{normal.x, normal.y, normal.z, d};
    const Mat4 reflection = CalculateReflectionMatrix(reflectionPlane);
    // The world is mirrored first and then seen through the original view. This must come before
    // the clip plane, which is built from the matrix set here.
    reflectionCamera.SetWorldToCameraMatrix(view.view * reflection);
    // Uses the same offset as the mirror plane, so the two coincide. Without this clipping, things
    // below the surface would show up in the reflection.
    const Plane clipPlane =
        CameraSpacePlane(reflectionCamera.worldToCameraMatrix(), pos, normal, 1.0f, m_finalClipPlaneOffset);
    reflectionCamera.SetProjectionMatrix(CalculateObliqueMatrix(view.projection, clipPlane));
    reflectionCamera.cullingMask = m_ReflectLayers & ~(1 << kNeverReflectedLayer);
    reflectionCamera.targetTexture = m_ReflectionTexture;

    // the mirrored view turns the faces' winding round
    reflectionCamera.invertCulling = true;
    Transform& t = reflectionCamera.transform();
    const Vec3 oldPosition = view.position;
    const Vec3 euler = camera.transform().rotation().EulerAngles();
    // An eye at height 2 over the plane y = 0.07 goes to -1.86. The pitch is dropped, while yaw
    // and roll are kept.
    t.SetPositionAndRotation(reflection.MultiplyPoint3x4(oldPosition), Quat::Euler(0, euler.y, euler.z));
    reflectionCamera.Render();
    t.SetPosition(oldPosition);
    reflectionCamera.invertCulling = false;
}

void PlanarRealtimeReflection::SetMaterialProperties(const CameraView& view) {
    Material& material = renderer_->material;
    if (material.HasProperty(kReflectionTex)) material.SetTexture(kReflectionTex, m_ReflectionTexture);
    // from the object's space without its scale to the picture's coordinates, 0 to 1 across
    const Vec3 scale = transform().lossyScale();
    const Mat4 model =
        transform().localToWorldMatrix() * Mat4::Scale(Vec3{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z});
    // Halves and shifts clip coordinates: after the division by w, -1 becomes 0 and 1 becomes 1.
    const Mat4 scaleOffset = Mat4::TRS(Vec3{0.5f, 0.5f, 0.5f}, Quat(), Vec3{0.5f, 0.5f, 0.5f});
    // The unmirrored view is enough here: mirroring leaves points on the plane where they are, and
    // the oblique projection changes only the depth row, so such a point has the same x and y in
    // the picture.
    material.SetMatrix(kProjMatrix, scaleOffset * view.projection * view.view * model);
}

// Each point p moves to p - 2(n · p + w)n. For the plane (0, 1, 0, -0.07) the second row is 0, -1,
// 0, 0.14, so height 2 becomes -1.86, as far below the plane as it was above.
Mat4 PlanarRealtimeReflection::CalculateReflectionMatrix(const Plane& p) {
    Mat4 r;
    r.at(0, 0) = 1 - 2 * p[0] * p[0];
    r.at(0, 1) = -2 * p[0] * p[1];
    r.at(0, 2) = -2 * p[0] * p[2];
    r.at(0, 3) = -2 * p[3] * p[0];
    r.at(1, 0) = -2 * p[1] * p[0];
    r.at(1, 1) = 1 - 2 * p[1] * p[1];
    r.at(1, 2) = -2 * p[1] * p[2];
    r.at(1, 3) = -2 * p[3] * p[1];
    r.at(2, 0) = -2 * p[2] * p[0];
    r.at(2, 1) = -2 * p[2] * p[1];
    r.at(2, 2) = 1 - 2 * p[2] * p[2];
    r.at(2, 3) = -2 * p[3] * p[2];
    r.at(3, 0) = 0;
    r.at(3, 1) = 0;
    r.at(3, 2) = 0;
    r.at(3, 3) = 1;
    return r;
}

// The plane is rebuilt from a transformed point and a transformed direction, and w is chosen so
// that the point lies on it. A sideSign of -1 negates all four numbers: the same plane facing the
// other way.
PlanarRealtimeReflection::Plane PlanarRealtimeReflection::CameraSpacePlane(const Mat4& worldToCamera,
                                                                           const Vec3& position,
                                                                           const Vec3& normal, float sideSign,
                                                                           float offset) {
    const Vec3 offsetPos = position + normal * offset;
    const Vec3 cpos = worldToCamera.MultiplyPoint3x4(offsetPos);
    const Vec3 cnormal = worldToCamera.MultiplyVector(normal).Normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -Vec3::Dot(cpos, cnormal)};
}

// Replaces only the depth row, so x and y on the screen stay the same. Here q is the camera-space
// point at the far end of the view, on the side the clip plane faces. With clip depth running from
// -w to w, a point on the clip plane gets depth -w, the near limit, and q gets 2 - 1 = 1, the far
// limit, so the depth range still reaches it.
Mat4 PlanarRealtimeReflection::CalculateObliqueMatrix(const Mat4& projection, const Plane& clipPlane) {
    const std::array<float, 4> q =
        Multiply(projection.Inverse(), {Sgn(clipPlane[0]), Sgn(clipPlane[1]), 1.0f, 1.0f});
    const float dot = clipPlane[0] * q[0] + clipPlane[1] * q[1] + clipPlane[2] * q[2] + clipPlane[3] * q[3];
    const float k = 2.0f / dot;
    Mat4 result = projection;
    for (int column = 0; column < 4; ++column)
        result.at(2, column) = clipPlane[column] * k - projection.at(3, column);
    return result;
}

}  // namespace ls
