#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth);
}

Camera* Camera::Main(Engine& engine) {
    // through the registry by tag, without building a list: the renderer asks every frame
    Camera* found = nullptr;
    engine.VisitWithTag("MainCamera", [&found](GameObject& go) {
        Camera* camera = go.GetComponent<Camera>();
        if (camera && camera->enabled()) found = camera;
        return found != nullptr;
    });
    return found;
}

}  // namespace ls
