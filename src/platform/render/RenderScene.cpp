/*
 * Holds the registered renderers, lights, cameras and settings and turns them into draw lists.
 * PrepareFrame comes first in a frame: it updates lamp glow, merges static renderers into
 * world-space batches, gathers lights and orders cameras. MakeView then describes a camera, and
 * Collect or CollectCasters picks what is seen by it or by the shadow box. Each renderer has one
 * item caching its bounds and normal matrix, and the two find each other through the renderer's
 * slot number. Items in a batch are skipped when collecting, as the batch draws them.
 */
#include "platform/render/RenderScene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"

namespace ls {

namespace {

// Layers outside 0 to 31 are in no mask, which also keeps the shift defined. The cast lets bit 31
// work in a negative mask. A mask of 5 holds layers 0 and 2.
bool InMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) >> layer & 1u);
}

// Cells divide the ground plane; height is ignored. Rounding down instead of towards zero keeps
// -0.5 in cell -1, apart from 0.5 in cell 0. Cell (2, -1) gets the key 2000005. Keys stay distinct
// while z cells lie within about 500000 of zero, and a clash would only let distant renderers
// share a batch.
int64_t CellOf(const Bounds& b) {
    const Vec3 c = b.center();
    const auto x = static_cast<int64_t>(std::floor(c.x / RenderScene::kBatchCellSize));
    const auto z = static_cast<int64_t>(std::floor(c.z / RenderScene::kBatchCellSize));
    return x * 1000003 + z;
}

/// The material as a static batch draws it: the renderer's emission factor folded in.
Material BatchMaterial(const MeshRenderer& r) {
    // With the factor in the material, renderers that differ only in glow compare as different and
    // go to separate batches. Alpha is not scaled.
    Material m = r.material;
    m.emission = {m.emission.r * r.emissionFactor, m.emission.g * r.emissionFactor,
                  m.emission.b * r.emissionFactor, m.emission.a};
    return m;
}

// the inverse transpose of the upper 3×3, so normals stay upright under uneven scaling
void NormalMatrix(const Mat4& w, float out[9]) {
    const float a = w.m[0], b = w.m[4], c = w.m[8];
    const float d = w.m[1], e = w.m[5], f = w.m[9];
    const float g = w.m[2], h = w.m[6], i = w.m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A scale of zero on an axis has no inverse; zeros are then stored instead of infinities.
    const float inv = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // the inverse's transpose is the cofactor matrix over the determinant
    out[0] = A * inv, out[1] = B * inv, out[2] = C * inv;
    out[3] = -(b * i - c * h) * inv, out[4] = (a * i - c * g) * inv, out[5] = -(a * h - b * g) * inv;
    out[6] = (b * f - c * e) * inv, out[7] = -(a * f - c * d) * inv, out[8] = (a * e - b * d) * inv;
}

Vec3 MulNormal(const float n[9], const Vec3& v) {
    return Vec3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                n[2] * v.x + n[5] * v.y + n[8] * v.z}
        .Normalized();
}

template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
    // A value that is not in the list is ignored, so removing twice does no harm. The order of the
    // rest is kept, which matters where the last entry wins.
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// A call has either a batch or an item. The batch is tested first here and in the two accessors
// below, so a call with neither must not reach them.
const Material& DrawCall::material() const {
    return batch ? batch->material : item->renderer->material;
}

const Bounds& DrawCall::bounds() const {
    return batch ? batch->bounds : item->bounds;
}

bool DrawCall::receiveShadows() const {
    return batch ? batch->receiveShadows : item->renderer->receiveShadows;
}

RenderScene::RenderScene() : defaultSettings_(std::make_unique<RenderSettings>()) {}
RenderScene::~RenderScene() = default;

// Tries the scene as a service of its own, then one held by an owner. The result is null when the
// engine has neither, so callers must check.
RenderScene* RenderScene::Of(Engine& engine) {
    if (RenderScene* scene = engine.FindService<RenderScene>()) return scene;
    RenderSceneOwner* owner = engine.FindService<RenderSceneOwner>();
    return owner ? &owner->renderScene() : nullptr;
}

// ---- registration ----

void RenderScene::Add(MeshRenderer& r) {
    // A slot of 0 or more means already registered, so a second Add changes nothing.
    if (r.renderSlot_ >= 0) return;
    r.renderSlot_ = static_cast<int>(items_.size());
    items_.push_back(RenderItem{&r});
}

void RenderScene::Remove(MeshRenderer& r) {
    const int slot = r.renderSlot_;
    if (slot < 0) return;
    // Unbatching needs this item's renderer and batch number, so it must happen before the item is
    // overwritten.
    if (items_[slot].batch >= 0) Unbatch(items_[slot]);
    // the last item fills the gap, so removal costs the same however many there are
    items_[slot] = items_.back();
    // Removing slot 1 of 4 moves item 3 there and gives its renderer slot 1. Batches list
    // renderers, not slots, so they are not disturbed. When the last item itself is removed, this
    // line sets its own slot again, which is why -1 is written last.
    items_[slot].renderer->renderSlot_ = slot;
    items_.pop_back();
    r.renderSlot_ = -1;
}

void RenderScene::Add(Light& light) {
    if (std::find(lightComponents_.begin(), lightComponents_.end(), &light) == lightComponents_.end())
        lightComponents_.push_back(&light);
}

void RenderScene::Remove(Light& light) {
    EraseValue(lightComponents_, &light);
}

void RenderScene::Add(Camera& camera) {
    if (std::find(cameraComponents_.begin(), cameraComponents_.end(), &camera) == cameraComponents_.end())
        cameraComponents_.push_back(&camera);
}

void RenderScene::Remove(Camera& camera) {
    EraseValue(cameraComponents_, &camera);
    // The frame's order is only rebuilt in PrepareFrame, so a camera removed after that must leave
    // it here or its pointer would dangle.
    EraseValue(cameraOrder_, &camera);
}

void RenderScene::Add(RenderSettings& settings) {
    // Adding settings that are already listed does not move them to the end, so it does not make
    // them win.
    if (std::find(settingsComponents_.begin(), settingsComponents_.end(), &settings) ==
        settingsComponents_.end())
        settingsComponents_.push_back(&settings);
}

void RenderScene::Remove(RenderSettings& settings) {
    EraseValue(settingsComponents_, &settings);
}

void RenderScene::Add(LightmapSettings& lightmaps) {
    if (std::find(lightmapComponents_.begin(), lightmapComponents_.end(), &lightmaps) ==
        lightmapComponents_.end())
        lightmapComponents_.push_back(&lightmaps);
}

void RenderScene::Remove(LightmapSettings& lightmaps) {
    EraseValue(lightmapComponents_, &lightmaps);
}

// Reads the maps of the component added last. A negative index, one past the end, or an empty
// entry gives null. The pointer leads into that component's own list, so it should not be kept
// across changes to it.
const TexturePtr* RenderScene::lightmap(int index) const {
    if (index < 0 || lightmapComponents_.empty()) return nullptr;
    const std::vector<TexturePtr>& list = lightmapComponents_.back()->lightmaps;
    if (index >= static_cast<int>(list.size()) || !list[index]) return nullptr;
    return &list[index];
}

// A baked map of the scene goes before the material's own light map. Scale and offset are written
// even when the result is null, starting from the material's.
const TexturePtr* RenderScene::LightMapOf(const DrawCall& call, Vec2& scale, Vec2& offset) const {
    const Material& m = call.material();
    scale = m.lightMapScale;
    offset = m.lightMapOffset;
    if (call.batch) {
        // Without second texture coordinates there is nothing to place a light map by, so the
        // material's own is not used either.
        if (!call.batch->uvs2) return nullptr;
        // the members' placements are in the merged coordinates already
        if (const TexturePtr* baked = lightmap(call.batch->lightmapIndex)) {
            scale = {1, 1};
            offset = {0, 0};
            return baked;
        }
    } else {
        const MeshRenderer& r = *call.item->renderer;
        if (!r.mesh || r.mesh.mesh->uvs2.empty()) return nullptr;
        if (const TexturePtr* baked = lightmap(r.lightmapIndex)) {
            scale = r.lightmapScale;
            offset = r.lightmapOffset;
            return baked;
        }
    }
    // Reached when the scene has no baked map for this surface; scale and offset are then still
    // the material's.
    return m.lightMap ? &m.lightMap : nullptr;
}

const RenderSettings& RenderScene::settings() const {
    // the latest enabled one wins, so a loaded scene's settings replace a surviving object's
    return settingsComponents_.empty() ? *defaultSettings_ : *settingsComponents_.back();
}

// ---- the frame ----

void RenderScene::PrepareFrame() {
    // Glow comes before the batches: it may pull a lamp out of one, and UpdateBatches then
    // rebuilds that batch in the same frame.
    UpdateGlow();
    UpdateBatches();
    GatherLights();
    OrderCameras();
}

void RenderScene::UpdateWorld(RenderItem& item) {
    const Transform& t = item.renderer->transform();
    const Mesh* mesh = item.renderer->mesh.mesh.get();
    const uint64_t version = t.worldVersion();
    // Nothing is recomputed while the transform's version and the mesh are the same. Meshes are
    // compared by address, so a change within one mesh does not refresh the bounds.
    if (version == item.worldVersion && mesh == item.boundsMesh) return;
    const Mat4& world = t.localToWorldMatrix();
    item.bounds = mesh ? TransformBounds(mesh->bounds, world) : Bounds();
    NormalMatrix(world, item.normalMatrix);
    item.worldVersion = version;
    item.boundsMesh = mesh;
}

void RenderScene::UpdateGlow() {
    for (Light* light : lightComponents_) {
        MeshRenderer* lamp = light->glowMesh.get();
        if (!lamp) continue;
        // Set before the slot is checked, so a lamp that is not registered has the right glow when
        // it is added.
        lamp->emissionFactor = light->GlowFraction();
        if (lamp->renderSlot_ < 0) continue;
        RenderItem& item = items_[lamp->renderSlot_];
        // The flag is not cleared again here, so a lamp once driven by a light stays out of the
        // batches for as long as its item exists.
        if (item.glowDriven) continue;
        // its glow changes from frame to frame, so it cannot stay merged
        item.glowDriven = true;
        if (item.batch >= 0) Unbatch(item);
    }
}

// Transparent surfaces stay apart because they are sorted back to front one by one. Whether the
// renderer is static is for the caller to check.
bool RenderScene::Batchable(const MeshRenderer& r) const {
    // a reflective surface projects its reflection through its own placement, and an observed one is
    // told of its own draws: neither is merged
    return r.mesh && !r.material.transparent && r.mesh.mesh->vertexCount() > 0 &&
           r.material.shader == Material::Shader::Standard && r.observers_.empty();
}

// The item's staticChecked stays set, so a renderer taken out of a batch here is not merged again.
// The batch's mesh still holds it until the next UpdateBatches.
void RenderScene::DrawOnItsOwn(MeshRenderer& r) {
    if (r.renderSlot_ < 0) return;
    RenderItem& item = items_[r.renderSlot_];
    if (item.batch >= 0) Unbatch(item);
}

void RenderScene::UpdateBatches() {
    for (RenderItem& item : items_) {
        // each static renderer is looked at once, the first frame it is drawn, and again should it be
        // given another place on the light maps
        if (item.batch >= 0) {
            const MeshRenderer& r = *item.renderer;
            if (r.lightmapIndex == item.mergedLightmapIndex && r.lightmapScale == item.mergedLightmapScale &&
                r.lightmapOffset == item.mergedLightmapOffset)
                continue;
            Unbatch(item);
            // Clearing the flag lets the code below merge it again in this same pass, into the
            // batch for its new light map.
            item.staticChecked = false;
        }
        if (item.staticChecked || !item.renderer->isStatic) continue;
        // Set before the tests, so a renderer that fails them, for instance for want of a mesh, is
        // not tried again and is drawn from its item.
        item.staticChecked = true;
        MeshRenderer* r = item.renderer;
        if (item.glowDriven || !Batchable(*r)) continue;
        // The cell is taken from the item's bounds, so these have to be current first.
        UpdateWorld(item);
        const Material material = BatchMaterial(*r);
        const int layer = r->gameObject().layer();
        const int64_t cell = CellOf(item.bounds);
        const bool uvs2 = !r->mesh.mesh->uvs2.empty();
        // Every negative index, and any index without second coordinates to use it, becomes -1, so
        // such renderers can share a batch.
        const int lightmapIndex = uvs2 && r->lightmapIndex >= 0 ? r->lightmapIndex : -1;
        int found = -1;
        auto [begin, end] = batchesByCell_.equal_range(cell);
        // One cell can hold several batches that differ in material, layer or light map, hence the
        // search. A batch emptied earlier is still listed and can be filled again.
        for (auto it = begin; it != end && found < 0; ++it) {
            const StaticBatch& b = *batches_[it->second];
            // Whatever a single draw cannot vary must match. Casting shadows is not compared,
            // because RebuildBatch sorts the casters to the front instead.
            if (b.layer == layer && b.material == material && b.receiveShadows == r->receiveShadows &&
                b.uvs2 == uvs2 && b.lightmapIndex == lightmapIndex)
                found = it->second;
        }
        if (found < 0) {
            // The index is the batch's place in the list, and items and cells both store it, so
            // batches must not be erased or reordered. Held by pointer, they also stay put in
            // memory when the list grows.
            found = static_cast<int>(batches_.size());
            auto batch = std::make_unique<StaticBatch>();
            batch->material = material;
            batch->layer = layer;
            batch->cell = cell;
            batch->receiveShadows = r->receiveShadows;
            batch->uvs2 = uvs2;
            batch->lightmapIndex = lightmapIndex;
            batches_.push_back(std::move(batch));
            batchesByCell_.emplace(cell, found);
        }
        StaticBatch& batch = *batches_[found];
        batch.members.push_back(r);
        batch.dirty = true;
        item.batch = found;
        // Stores the renderer's own values, not the index adjusted above, because the next frame
        // compares with the renderer. One with index 3 but no second coordinates is in a batch of
        // index -1; storing -1 here would have it taken out and merged again every frame.
        item.mergedLightmapIndex = r->lightmapIndex;
        item.mergedLightmapScale = r->lightmapScale;
        item.mergedLightmapOffset = r->lightmapOffset;
    }
    // Rebuilding waits until all items are placed, so a batch that gains hundreds of members is
    // built once.
    for (auto& batch : batches_)
        if (batch->dirty) RebuildBatch(*batch);
}

// Needs an item that is in a batch. It only edits the member list and marks the batch; the mesh
// changes when UpdateBatches next runs.
void RenderScene::Unbatch(RenderItem& item) {
    StaticBatch& batch = *batches_[item.batch];
    EraseValue(batch.members, item.renderer);
    batch.dirty = true;
    item.batch = -1;
}

void RenderScene::RebuildBatch(StaticBatch& batch) {
    // static geometry never moves, so its vertices are placed in the world once
    Mesh& out = batch.mesh;
    // Clearing rather than replacing the vectors keeps their memory for the rebuild.
    out.positions.clear();
    out.normals.clear();
    out.colors.clear();
    out.uvs.clear();
    out.uvs2.clear();
    out.indices.clear();
    out.bounds = Bounds();
    // shadow casters first, so the shadow pass draws the start of the indices and the view all of them
    std::partition(batch.members.begin(), batch.members.end(),
                   [](const MeshRenderer* r) { return r->castShadows; });
    // Stays 0 when no member casts, and for a batch without members, so CollectCasters passes over
    // it.
    batch.casterIndexCount = 0;
    for (MeshRenderer* r : batch.members) {
        // Members must still be registered for their slot to be valid; Remove takes a renderer out
        // of its batch first.
        RenderItem& item = items_[r->renderSlot_];
        UpdateWorld(item);
        const Mesh& m = *r->mesh.mesh;
        const Mat4& world = r->transform().localToWorldMatrix();
        // Read before this member's vertices are added: after a first mesh of 24 vertices, index 0
        // of the second becomes 24.
        const auto base = static_cast<uint32_t>(out.positions.size());
        // each member's own place in the scene's light map goes into its coordinates
        const bool placed = batch.lightmapIndex >= 0;
        const Vec2 scale = placed ? r->lightmapScale : Vec2{1, 1},
                   offset = placed ? r->lightmapOffset : Vec2{};
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            out.positions.push_back(world.MultiplyPoint3x4(m.positions[v]));
            // Missing normals, colours or coordinates get a default, so every array stays as long
            // as the positions and one index fits all.
            out.normals.push_back(v < m.normals.size() ? MulNormal(item.normalMatrix, m.normals[v])
                                                       : Vec3::Up());
            out.colors.push_back(v < m.colors.size() ? m.colors[v] : Color::White());
            out.uvs.push_back(v < m.uvs.size() ? m.uvs[v] : Vec2{});
            if (batch.uvs2) {
                const Vec2 uv = v < m.uvs2.size() ? m.uvs2[v] : Vec2{};
                // A coordinate of (0.5, 0.5) with scale (0.25, 0.25) and offset (0.5, 0) becomes
                // (0.625, 0.125). LightMapOf then gives scale 1 and offset 0 for the batch, so the
                // placement is not applied twice.
                out.uvs2.push_back({uv.x * scale.x + offset.x, uv.y * scale.y + offset.y});
            }
        }
        for (uint32_t i : m.indices) out.indices.push_back(base + i);
        // Casters come first, so the last one leaves the right count: casters of 36 and 60 indices
        // and another member of 12 give 96 of 108.
        if (r->castShadows) batch.casterIndexCount = static_cast<int>(out.indices.size());
        out.bounds.Encapsulate(item.bounds);
    }
    batch.bounds = out.bounds;
    batch.dirty = false;
    // Goes up with each rebuild, so a copy made from the earlier mesh can be recognized as old.
    ++batch.version;
}

void RenderScene::GatherLights() {
    frameLights_.clear();
    hasSun_ = false;
    const RenderSettings& s = settings();
    const Light* sun = s.sun.get();
    // The sun named in the settings counts only while enabled and directional; otherwise the loop
    // looks for another.
    if (sun && !(sun->isActiveAndEnabled() && sun->type == LightType::Directional)) sun = nullptr;
    for (Light* light : lightComponents_) {
        // Written as a negated test so that an intensity that is not a number is rejected too.
        if (!(light->intensity > 0) || light->cullingMask == 0) continue;
        // a wholly baked light is in the light maps alone
        if (light->lightmapBakeType == LightmapBakeType::Baked) continue;
        // Without a named sun, the first directional light that got past the checks above becomes
        // it. A named sun that those checks skip is not replaced, and the frame then has none.
        if (!sun && light->type == LightType::Directional) sun = light;
        LightInfo info;
        const Transform& t = light->transform();
        const Mat4& world = t.localToWorldMatrix();
        info.position = world.translation();
        info.direction = world.MultiplyVector(Vec3::Forward()).Normalized();
        info.color = Vec3{light->color.r, light->color.g, light->color.b} * light->intensity;
        info.range = light->range;
        // The spot angle is the full cone, so half of it is used: 60 degrees gives cos 30°, about
        // 0.87.
        info.spotCosOuter = std::cos(0.5f * light->spotAngle * kDegToRad);
        info.cullingMask = light->cullingMask;
        info.kind = light->type == LightType::Directional ? LightInfo::Kind::Directional
                    : light->type == LightType::Spot      ? LightInfo::Kind::Spot
                                                          : LightInfo::Kind::Point;
        info.priority = light->renderMode == LightRenderMode::ForcePixel    ? 1
                        : light->renderMode == LightRenderMode::ForceVertex ? -1
                                                                            : 0;
        info.shadows = light->shadows;
        info.inLightMaps = light->lightmapBakeType == LightmapBakeType::Mixed;
        // The sun is kept apart from the other lights, so it takes none of a draw's limited light
        // places. Other directional lights go into the common list.
        if (light == sun) {
            sun_ = info;
            hasSun_ = true;
        } else {
            frameLights_.push_back(info);
        }
    }
}

void RenderScene::OrderCameras() {
    cameraOrder_.clear();
    for (Camera* c : cameraComponents_) cameraOrder_.push_back(c);
    // pictures for materials first, then the screen's cameras by depth; few cameras, so insertion
    auto before = [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    // Cameras are swapped only when strictly out of order, so equal depths keep the order they
    // were added in. A picture camera of depth 5 still comes before screen cameras of depths 0 and
    // 1.
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i)
        for (std::size_t k = i; k > 0 && before(cameraOrder_[k], cameraOrder_[k - 1]); --k)
            std::swap(cameraOrder_[k], cameraOrder_[k - 1]);
}

CameraView RenderScene::MakeView(const Camera& camera, float aspect) const {
    CameraView v;
    v.camera = &camera;
    const RenderSettings& s = settings();
    // The nearest limit wins: a far clip of 1000, a draw distance of 300 and fog ending at 120
    // give 120, as nothing shows through full fog.
    v.cullDistance = std::min(camera.farClip, QualitySettings::current().drawDistance);
    if (s.fog && s.fogEnd > 0) v.cullDistance = std::min(v.cullDistance, s.fogEnd);
    // Keeps the far plane beyond the near one when a limit is very short: a near clip of 0.3 gives
    // at least 0.6.
    v.cullDistance = std::max(v.cullDistance, camera.nearClip * 2);
    v.view = camera.worldToCameraMatrix();
    // A custom projection is used as it is, so its far plane is not pulled in to the cull
    // distance.
    if (camera.hasCustomProjection()) {
        v.projection = camera.projectionMatrix(aspect);
    } else {
        v.projection =
            camera.orthographic
                ? OrthographicMatrix(camera.orthographicSize, aspect, camera.nearClip, v.cullDistance)
                : PerspectiveMatrix(camera.fieldOfView, aspect, camera.nearClip, v.cullDistance);
    }
    v.viewProjection = v.projection * v.view;
    // Taken from the inverse of the view matrix, so the position agrees with the matrix that is
    // drawn with.
    v.position = v.view.Inverse().translation();
    v.frustum = Frustum::FromMatrix(v.viewProjection);
    v.cullingMask = camera.cullingMask;
    v.invertCulling = camera.invertCulling;
    return v;
}

void RenderScene::Collect(const CameraView& view, DrawList& out) {
    out.clear();
    // The setting is held to what a draw call has room for; a negative one means no near lights.
    const int maxLights = std::clamp(QualitySettings::current().pixelLightCount, 0, kMaxDrawLights);
    Vec2 scale, offset;
    auto visible = [&](const Bounds& b, int layer, float& distance) {
        // the frustum's far plane lies at the cull distance: past it, by depth, as the fog goes
        if (!InMask(view.cullingMask, layer) || b.empty()) return false;
        if (!view.frustum.Intersects(b)) return false;
        // Measured to the centre of the bounds, so a large batch is sorted by its middle and not
        // by its nearest part. It is written only for what is visible.
        distance = Vec3::Distance(view.position, b.center());
        return true;
    };
    for (const auto& batch : batches_) {
        DrawCall call;
        if (batch->members.empty() || !visible(batch->bounds, batch->layer, call.distance)) continue;
        // Set before LightMapOf, which reads the surface through the call. That answer in turn is
        // needed by SelectLights.
        call.batch = batch.get();
        call.sunLit = hasSun_ && InMask(sun_.cullingMask, batch->layer);
        call.lightMapped = LightMapOf(call, scale, offset) != nullptr;
        call.lights = SelectLights(frameLights_, batch->bounds, batch->layer, maxLights, call.lightMapped);
        out.opaque.push_back(call);
    }
    for (RenderItem& item : items_) {
        if (item.batch >= 0 || !item.renderer->mesh) continue;
        // Must come before the visibility test, as a moving renderer's bounds may be from an
        // earlier frame.
        UpdateWorld(item);
        const int layer = item.renderer->gameObject().layer();
        DrawCall call;
        if (!visible(item.bounds, layer, call.distance)) continue;
        call.item = &item;
        call.sunLit = hasSun_ && InMask(sun_.cullingMask, layer);
        call.lightMapped = LightMapOf(call, scale, offset) != nullptr;
        call.lights = SelectLights(frameLights_, item.bounds, layer, maxLights, call.lightMapped);
        (item.renderer->material.transparent ? out.transparent : out.opaque).push_back(call);
        // Only single items are asked, since Batchable keeps observed renderers out of the
        // batches.
        if (!item.renderer->observers_.empty()) out.observed.push_back(item.renderer);
    }
    // solid surfaces front to back, so hidden pixels are rejected by depth before they are shaded;
    // see-through ones back to front, so each blends over what is behind it
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const DrawCall& a, const DrawCall& b) { return a.distance < b.distance; });
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const DrawCall& a, const DrawCall& b) { return a.distance > b.distance; });
}

void RenderScene::NotifyWillRender(const DrawList& list, const Camera& camera, const CameraView& view) {
    // by index: an observer may draw another view, which collects into a list of its own
    for (std::size_t i = 0; i < list.observed.size(); ++i) {
        MeshRenderer* r = list.observed[i];
        // The size is read again at each step, so the loop stays in range if an observer adds to
        // or removes from the list during its call.
        for (std::size_t k = 0; k < r->observers_.size(); ++k)
            r->observers_[k]->OnWillRenderObject(camera, view);
    }
}

// Picks by the shadow box and not by the camera's view, so something out of sight can still cast
// into it. Distance and lights are left at their defaults and nothing is sorted, because a depth
// map needs none of it.
void RenderScene::CollectCasters(const Frustum& box, int cullingMask, std::vector<DrawCall>& out) {
    out.clear();
    for (const auto& batch : batches_)
        if (batch->casterIndexCount > 0 && InMask(cullingMask, batch->layer) &&
            box.Intersects(batch->bounds)) {
            DrawCall call;
            call.batch = batch.get();
            out.push_back(call);
        }
    for (RenderItem& item : items_) {
        const MeshRenderer& r = *item.renderer;
        // Only single items are checked for transparency here; batches take in no transparent
        // material.
        if (item.batch >= 0 || !r.mesh || !r.castShadows || r.material.transparent) continue;
        if (!InMask(cullingMask, r.gameObject().layer())) continue;
        UpdateWorld(item);
        if (!box.Intersects(item.bounds)) continue;
        DrawCall call;
        // Points into the scene's own item list, so the calls must be used up before a renderer is
        // added or removed.
        call.item = &item;
        out.push_back(call);
    }
}

}  // namespace ls
