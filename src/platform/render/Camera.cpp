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
    // a scan without building a list: the renderer asks every frame
    for (const auto& go : engine.objects()) {
        if (!go || go->destroyPending() || !go->CompareTag("MainCamera") || !go->activeInHierarchy())
            continue;
        Camera* camera = go->GetComponent<Camera>();
        if (camera && camera->enabled()) return camera;
    }
    return nullptr;
}

}  // namespace ls
