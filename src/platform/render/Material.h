#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/FieldValues.h"
#include "platform/core/Matrix.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace ls {

/// How a surface looks: a colour (times the mesh's vertex colours), an optional picture, a glow, and
/// optionally light baked into a light map.
/// In files: {"color": [r, g, b, a], "texture": "Asphalt", "textureScale": [1, 8],
///            "emission": [r, g, b], "transparent": false, "unlit": false, "smoothness": 0.2,
///            "lightMap": "BakedYard", "lightMapScale": [1, 1], "lightMapOffset": [0, 0],
///            "shader": "Reflective", "reflectionStrength": 0.5}
struct Material {
    /// The program that draws it: the standard surface, or one that also mirrors what lies above it
    /// (a wet road): the picture in "_ReflectionTex", projected onto the surface through "_ProjMatrix",
    /// mixed over its own lit colour by `reflectionStrength`.
    enum class Shader { Standard, Reflective };
    /// Properties a shader takes by name, turned into ids once (PropertyToID) so that setting them each
    /// frame looks nothing up.
    enum Property : int { kNoProperty = -1, kReflectionTex, kProjMatrix };
    static Property PropertyToID(std::string_view name);
    bool HasProperty(Property id) const { return id != kNoProperty && shader == Shader::Reflective; }
    void SetTexture(Property id, RenderTexturePtr texture) {
        if (id == kReflectionTex && HasProperty(id)) reflectionTexture = std::move(texture);
    }
    void SetMatrix(Property id, const Mat4& matrix) {
        if (id == kProjMatrix && HasProperty(id)) projMatrix = matrix;
    }

    Color color = Color::White();
    /// A picture from Textures; null for none.
    TexturePtr texture;
    Vec2 textureScale{1, 1};
    /// Light the surface gives off by itself, added after lighting; black for none.
    Color emission{0, 0, 0, 1};
    /// Blended by the colour's alpha and drawn after the solid surfaces.
    bool transparent = false;
    /// Ignores the scene's lights (skies, screens, glowing signs).
    bool unlit = false;
    /// 0 is matt, 1 a sharp highlight.
    float smoothness = 0.2f;
    /// A camera's picture, sampled instead of `texture` when set (made at run time, not in files).
    RenderTexturePtr renderTexture;
    /// Light baked into a picture at a quarter of its strength, added (times four) to the light a lit surface
    /// gets from the scene; read at the mesh's second texture coordinates (Mesh::uvs2) times the scale plus
    /// the offset. Used only where both the map and those coordinates are there; unlit surfaces take no light
    /// from it. Its alpha is the share of the ambient light that reaches the surface. A renderer's
    /// `lightmapIndex` into the scene's light maps takes its place.
    TexturePtr lightMap;
    Vec2 lightMapScale{1, 1};
    Vec2 lightMapOffset{0, 0};
    Shader shader = Shader::Standard;
    /// How much of a reflective surface's colour is the reflection: 0 none, 1 a mirror.
    float reflectionStrength = 0.5f;
    /// "_ReflectionTex" and "_ProjMatrix" of a reflective one, set at run time by what renders the
    /// reflection (not in files); without a picture it draws as a standard surface.
    RenderTexturePtr reflectionTexture;
    Mat4 projMatrix;

    friend bool operator==(const Material&, const Material&) = default;
};
void ReadValue(Material& v, const Json& j, LoadContext& ctx);

template <>
struct EnumNames<Material::Shader> {
    static constexpr std::array<std::string_view, 2> names{"Standard", "Reflective"};
};

}  // namespace ls
