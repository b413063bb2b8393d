// The render data that scenes describe: meshes, materials, pictures, mesh renderers and lights.

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"

namespace ls {

// ---- Mesh ----

void Mesh::RecalculateBounds() {
    // Starting from an empty box drops the old extents; a mesh without positions stays empty.
    bounds = Bounds();
    for (const Vec3& p : positions) bounds.Encapsulate(p);
}

void Mesh::Append(const Mesh& other) {
    // Taken before the positions grow, since it is both the index shift and the old vertex count.
    // Appending to a mesh of 4 vertices turns the other's triangle 0, 1, 2 into 4, 5, 6.
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    // With 3 vertices lacking second coordinates joined to 2 that have them, the first resize pads
    // to 3 and the insert makes 5. The other way round, the insert adds nothing and the last
    // resize pads. If neither mesh has any, the list stays empty.
    if (!uvs2.empty() || !other.uvs2.empty()) {
        // one per vertex on both sides of the join
        uvs2.resize(base, Vec2{});
        uvs2.insert(uvs2.end(), other.uvs2.begin(), other.uvs2.end());
        uvs2.resize(positions.size(), Vec2{});
    }
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
    // Joins the stored boxes without looking at the positions, so both meshes' bounds must be up
    // to date beforehand.
    bounds.Encapsulate(other.bounds);
}

namespace {

// Generators by name and the values already made from them, both guarded by `mutex`. Names() and
// KnownList() take the lock themselves, so neither may be called while holding it; code that
// touches the maps directly must lock first.
template <typename Value, typename Generator>
struct NamedRegistry {
    std::mutex mutex;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, Generator, std::less<>> generators;
    std::map<std::string, Value, std::less<>> made;  // by name, or by a mesh recipe's text

    std::vector<std::string> Names() {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (auto& [name, g] : generators) names.push_back(name);
        return names;
    }
    std::string KnownList() {
        std::string known;
        for (const std::string& n : Names()) known += (known.empty() ? "" : ", ") + n;
        return known.empty() ? "none" : known;
    }
};

// reached from static initialisers of other files, so made on first use
NamedRegistry<MeshPtr, MeshLibrary::Generator>& MeshRegistry() {
    static NamedRegistry<MeshPtr, MeshLibrary::Generator> registry;
    return registry;
}
NamedRegistry<TexturePtr, Textures::Generator>& TextureRegistry() {
    static NamedRegistry<TexturePtr, Textures::Generator> registry;
    return registry;
}

}  // namespace

bool MeshLibrary::Register(std::string name, Generator generator) {
    auto& r = MeshRegistry();
    std::lock_guard lock(r.mutex);
    // A second registration under the same name replaces the generator, but meshes already made by
    // the earlier one stay cached and are still handed out.
    r.generators[std::move(name)] = std::move(generator);
    return true;
}

bool MeshLibrary::Has(std::string_view name) {
    auto& r = MeshRegistry();
    std::lock_guard lock(r.mutex);
    return r.generators.find(name) != r.generators.end();
}

std::vector<std::string> MeshLibrary::Names() {
    return MeshRegistry().Names();
}

MeshPtr MeshLibrary::Get(const Json& recipe) {
    std::string name;
    if (recipe.is_string()) {
        name = recipe.get<std::string>();
    } else if (recipe.is_object() && recipe.contains("generator") && recipe["generator"].is_string()) {
        name = recipe["generator"].get<std::string>();
    } else {
        throw ValueError("expected a mesh generator name or {\"generator\": NAME, ...}, got " +
                         Describe(recipe));
    }
    auto& r = MeshRegistry();
    // The whole recipe is the key, so a Box of another size is another mesh. The plain string
    // "Box" and an object naming only that generator have different texts, so they are cached
    // separately.
    const std::string key = recipe.dump();
    Generator generator;
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.made.find(key); it != r.made.end()) return it->second;
        // Copied out, so that it can run after the lock is released even if the name is registered
        // again meanwhile.
        if (auto g = r.generators.find(name); g != r.generators.end()) generator = g->second;
    }
    // Must stay outside the locked block, because KnownList() locks the same mutex.
    if (!generator) throw ValueError("unknown mesh generator '" + name + "' (known: " + r.KnownList() + ")");
    // made outside the lock: a generator may ask for other meshes to build from
    const Json params = recipe.is_object() ? recipe : Json::object();
    auto mesh = std::make_shared<Mesh>(generator(params));
    // A generator may set the bounds itself; they are worked out here only when it left them
    // empty.
    if (mesh->bounds.empty()) mesh->RecalculateBounds();
    std::lock_guard lock(r.mutex);
    // Two threads may have made the same recipe at once. The first to arrive is kept and the
    // other's mesh is dropped, so both callers get the same pointer.
    return r.made.try_emplace(key, std::move(mesh)).first->second;
}

void ReadValue(MeshRef& v, const Json& j, LoadContext&) {
    if (j.is_null()) {
        v.mesh.reset();
        return;
    }
    // Get throws before the assignment happens, so a bad recipe leaves the previous mesh in place.
    v.mesh = MeshLibrary::Get(j);
}

bool Textures::Register(std::string name, Generator generator) {
    auto& r = TextureRegistry();
    std::lock_guard lock(r.mutex);
    r.generators[std::move(name)] = std::move(generator);
    return true;
}

TexturePtr Textures::Find(std::string_view name) {
    auto& r = TextureRegistry();
    // held while generating, so a picture wanted by two threads at once is made once
    std::lock_guard lock(r.mutex);
    if (auto it = r.made.find(name); it != r.made.end()) return it->second;
    auto g = r.generators.find(name);
    // An unknown name gives null rather than an exception; ReadTexture turns that into an error
    // listing the known names.
    if (g == r.generators.end()) return nullptr;
    // Runs with the mutex held, unlike a mesh generator, so a picture's generator must not call
    // back into Textures: the mutex is not recursive.
    auto texture = std::make_shared<Texture>(g->second());
    // The registered name wins over any name the generator gave.
    texture->name = g->first;
    return r.made.try_emplace(g->first, std::move(texture)).first->second;
}

std::vector<std::string> Textures::Names() {
    return TextureRegistry().Names();
}

// ---- Material ----

Material::Property Material::PropertyToID(std::string_view name) {
    if (name == "_ReflectionTex") return kReflectionTex;
    if (name == "_ProjMatrix") return kProjMatrix;
    // HasProperty is false for this id, so SetTexture and SetMatrix quietly ignore a misspelt
    // name.
    return kNoProperty;
}

namespace {

// a picture named in a file: the empty name for none
TexturePtr ReadTexture(const Json& value, LoadContext& ctx) {
    std::string name;
    ReadValue(name, value, ctx);
    if (name.empty()) return nullptr;
    TexturePtr texture = Textures::Find(name);
    if (!texture)
        throw ValueError("unknown texture '" + name + "' (known: " + TextureRegistry().KnownList() + ")");
    return texture;
}

}  // namespace

// Changes the material in place: keys the file leaves out keep their present values, and when a
// key fails, those read before it stay applied.
void ReadValue(Material& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) throw ValueError("expected a material object, got " + Describe(j));
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "color") {
                ReadValue(v.color, value, ctx);
            } else if (key == "texture") {
                v.texture = ReadTexture(value, ctx);
            } else if (key == "textureScale") {
                ReadValue(v.textureScale, value, ctx);
            } else if (key == "emission") {
                ReadValue(v.emission, value, ctx);
            } else if (key == "transparent") {
                ReadValue(v.transparent, value, ctx);
            } else if (key == "unlit") {
                ReadValue(v.unlit, value, ctx);
            } else if (key == "smoothness") {
                ReadValue(v.smoothness, value, ctx);
            } else if (key == "lightMap") {
                v.lightMap = ReadTexture(value, ctx);
            } else if (key == "lightMapScale") {
                ReadValue(v.lightMapScale, value, ctx);
            } else if (key == "lightMapOffset") {
                ReadValue(v.lightMapOffset, value, ctx);
            } else if (key == "shader") {
                ReadValue(v.shader, value, ctx);
            } else if (key == "reflectionStrength") {
                ReadValue(v.reflectionStrength, value, ctx);
                // The range is checked by hand because material keys are read here, not through a
                // registered Field that carries a FieldRange.
                CheckRange(v.reflectionStrength, FieldRange{0, 1});
            } else {
                throw ValueError(
                    "unknown key (a material has color, texture, textureScale, emission, "
                    "transparent, unlit, smoothness, lightMap, lightMapScale, lightMapOffset, shader or "
                    "reflectionStrength)");
            }
        } catch (const ValueError& e) {
            // Puts the key in front of the message. The unknown-key error is thrown inside the
            // same try, so "colour" is reported as "colour: unknown key (...)".
            throw ValueError(key + ": " + e.what());
        }
    }
}

// ---- components ----

LS_REGISTER_COMPONENT(Skybox) {
    t.Field("material", &Skybox::material);
}

void Skybox::OnEnable() {
    // The camera gets a pointer to this component's own material, not a copy, so OnDisable has to
    // take it back before the component goes away.
    if (Camera* camera = GetComponent<Camera>()) camera->sky_ = &material;
}

void Skybox::OnDisable() {
    // Cleared only if the camera still points here; a Skybox enabled later may have put its own
    // material in place, and that one must stay.
    if (Camera* camera = GetComponent<Camera>(); camera && camera->sky_ == &material) camera->sky_ = nullptr;
}

LS_REGISTER_COMPONENT(MeshRenderer) {
    // emissionFactor is left out, so files cannot set it; it is run-time state that a lamp's light
    // drives. The lower limit of −1 on lightmapIndex admits "no light map".
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("isStatic", &MeshRenderer::isStatic)
        .Field("lightmapIndex", &MeshRenderer::lightmapIndex, FieldRange{-1, 65535})
        .Field("lightmapScale", &MeshRenderer::lightmapScale)
        .Field("lightmapOffset", &MeshRenderer::lightmapOffset);
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return Bounds();
    // Worked out afresh on each call, so it follows the transform. As a box around a turned box,
    // it can be larger than the mesh needs.
    return TransformBounds(mesh.mesh->bounds, transform().localToWorldMatrix());
}

void MeshRenderer::AddRenderObserver(RenderObserver& observer) {
    // Adding an observer twice has no effect, so it is told once per draw and a single removal is
    // enough.
    if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end()) return;
    // Only the address is kept, so an observer must remove itself before it is destroyed. An
    // object with no engine yet has no scene to tell, and the observer is simply stored.
    observers_.push_back(&observer);
    // each draw tells it which object it is about to draw: a merged one is drawn no more on its own
    if (gameObject().engine())
        if (RenderScene* scene = RenderScene::Of(engine())) scene->DrawOnItsOwn(*this);
}

void MeshRenderer::RemoveRenderObserver(RenderObserver& observer) {
    auto it = std::find(observers_.begin(), observers_.end(), &observer);
    // Removing an observer that was never added does nothing. The scene is not told, so this call
    // does not ask for the renderer to be merged again.
    if (it != observers_.end()) observers_.erase(it);
}

void MeshRenderer::OnEnable() {
    // Without a render scene the component is still enabled, but is registered nowhere.
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Add(*this);
}

void MeshRenderer::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Remove(*this);
}

LS_REGISTER_COMPONENT(Light) {
    // "type" names the component in files, so the kind of light goes by "lightType"
    t.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("renderMode", &Light::renderMode)
        .Field("cullingMask", &Light::cullingMask)
        .Field("shadows", &Light::shadows)
        .Field("lightmapBakeType", &Light::lightmapBakeType)
        .Field("glowMesh", &Light::glowMesh)
        .Field("glowIntensity", &Light::glowIntensity);
}

float Light::GlowFraction() const {
    // Written as a negated comparison so that NaN is refused along with zero and negative values,
    // which also keeps the division below from dividing by zero.
    if (!isActiveAndEnabled() || !(glowIntensity > 0)) return 0;
    // An intensity of 0.5 with a glowIntensity of 2 gives 0.25; an intensity of 3 would give 1.5
    // and is held at 1.
    return Clamp01(intensity / glowIntensity);
}

void Light::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Add(*this);
}

void Light::OnDisable() {
    // Set directly on the lamp, before and apart from the scene lookup, so the glow goes out even
    // where there is no render scene. A light without a lamp skips it.
    if (MeshRenderer* lamp = glowMesh.get()) lamp->emissionFactor = 0;
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Remove(*this);
}

// ---- sky and scene settings ----

void ReadValue(SkyMaterial& v, const Json& j, LoadContext& ctx) {
    // As with materials, keys left out keep their values and an error carries the name of its key.
    if (!j.is_object()) throw ValueError("expected a sky object, got " + Describe(j));
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "top") {
                ReadValue(v.top, value, ctx);
            } else if (key == "horizon") {
                ReadValue(v.horizon, value, ctx);
            } else if (key == "ground") {
                ReadValue(v.ground, value, ctx);
            } else if (key == "exponent") {
                ReadValue(v.exponent, value, ctx);
                // Refuses NaN too, which a plain `<= 0` test would let through. The catch below
                // makes the message "exponent: must be above 0".
                if (!(v.exponent > 0)) throw ValueError("must be above 0");
            } else if (key == "sunSize") {
                ReadValue(v.sunSize, value, ctx);
                // Zero is allowed here, unlike for the exponent.
                if (v.sunSize < 0) throw ValueError("must be 0 or more");
            } else {
                throw ValueError("unknown key (a sky has top, horizon, ground, exponent or sunSize)");
            }
        } catch (const ValueError& e) {
            throw ValueError(key + ": " + e.what());
        }
    }
}

LS_REGISTER_COMPONENT(RenderSettings) {
    t.Field("ambientColor", &RenderSettings::ambientColor)
        .Field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("skybox", &RenderSettings::skybox)
        .Field("sun", &RenderSettings::sun);
}

// the list is baked at run time, not written in files
LS_REGISTER_COMPONENT(LightmapSettings) {}

void LightmapSettings::OnEnable() {
    // The scene is given the component itself, not its list, which may still be empty at this
    // point because code fills it at run time.
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Add(*this);
}

void LightmapSettings::OnDisable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Remove(*this);
}

void RenderSettings::OnEnable() {
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Add(*this);
}

void RenderSettings::OnDisable() {
    // The scene is looked up again rather than remembered from OnEnable, so the component holds no
    // pointer that could outlive it.
    if (RenderScene* scene = RenderScene::Of(engine())) scene->Remove(*this);
}

}  // namespace ls
