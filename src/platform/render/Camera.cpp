/*
 * Exposes a camera's settings to reflection, finds the main camera and supplies the view and
 * projection matrices. Enabling adds the camera to the engine's RenderScene and disabling removes
 * it, while Render() asks that scene for a single draw without checking whether the camera is
 * enabled. Matrices are worked out on each call, so changed fields count at the next one.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/CameraMath.h"
#include "platform/render/RenderScene.h"

namespace ls {

LS_REGISTER_COMPONENT(Camera) {
    // targetTexture and the custom matrices are left out: they are set at run time.
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("viewportPosition", &Camera::viewportPosition)
        .Field("viewportSize", &Camera::viewportSize)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::Main(Engine& engine) {
    // through the registry by tag, without building a list: the renderer asks every frame
    Camera* found = nullptr;
    // A tagged object whose camera is missing or disabled leaves `found` null.
    engine.VisitWithTag("MainCamera", [&found](GameObject& go) {
        Camera* camera = go.GetComponent<Camera>();
        if (camera && camera->enabled()) found = camera;
        return found != nullptr;
    });
    return found;
}

Mat4 Camera::worldToCameraMatrix() const {
    if (customView_) return *customView_;
    const Mat4& world = transform().localToWorldMatrix();
    // the eye's placement without its scale
    return ViewMatrix(world.translation(), transform().rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // A custom projection is returned as it stands: aspect, clip distances and `orthographic` have
    // no effect until it is reset.
    if (customProjection_) return *customProjection_;
    return orthographic ? OrthographicMatrix(orthographicSize, aspect, nearClip, farClip)
                        : PerspectiveMatrix(fieldOfView, aspect, nearClip, farClip);
}

void Camera::Render() {
    if (gameObject().engine())
        if (RenderScene* scene = RenderScene::Of(engine())) scene->RenderCameraNow(*this);
}

void Camera::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Add(*this);
}

void Camera::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Remove(*this);
}

}  // namespace ls
