/*
 * Copies the light-map index, scale and offset from the renderers of each LightmapBase object with
 * the same identifier onto this object's own renderers, on start and on each later call of
 * UpdateLightmap. Both hierarchies are listed by the same depth-first walk and paired by position,
 * so the result is right only while the two hold their renderers in the same order.
 */
#include "effects/LightmapPrefab.h"

#include <algorithm>

#include "effects/LightmapBase.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

namespace ls {

LS_REGISTER_COMPONENT(LightmapPrefab) {
    t.Field("lightmapID", &LightmapPrefab::lightmapID);
}

namespace {

void Gather(const GameObject& object, std::vector<MeshRenderer*>& out) {
    object.GetComponents(out);
    for (const Transform* child : object.transform().children()) Gather(child->gameObject(), out);
}

}  // namespace

std::vector<MeshRenderer*> LightmapPrefab::RenderersInHierarchy(const GameObject& root) {
    std::vector<MeshRenderer*> out;
    Gather(root, out);
    return out;
}

void LightmapPrefab::Start() {
    UpdateLightmap();
}

void LightmapPrefab::UpdateLightmap() {
    // Rebuilt on each call, so a repeated call does not collect the same bases twice.
    targetLightmaps.clear();
    for (LightmapBase* base : engine().FindObjectsOfType<LightmapBase>())
        targetLightmaps.push_back(MakeRef(base));
    const std::vector<MeshRenderer*> own = RenderersInHierarchy(gameObject());
    for (const Ref<LightmapBase>& base : targetLightmaps) {
        if (!base || base->lightmapId != lightmapID) continue;
        const std::vector<MeshRenderer*> baked = RenderersInHierarchy(base->gameObject());
        // a copy with fewer renderers than its base takes what it has room for
        const std::size_t count = std::min(baked.size(), own.size());
        // Own renderers past the base's count keep the values they had. Where several bases match,
        // a later one overwrites what an earlier one wrote.
        for (std::size_t k = 0; k < count; ++k) {
            own[k]->lightmapIndex = baked[k]->lightmapIndex;
            own[k]->lightmapScale = baked[k]->lightmapScale;
            own[k]->lightmapOffset = baked[k]->lightmapOffset;
        }
    }
}

}  // namespace ls
