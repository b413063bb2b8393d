#pragma once

#include <string>

#include "platform/core/FieldValues.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace ls {

/// How a surface looks: a colour (times the mesh's vertex colours), an optional picture, a glow, and
/// optionally light baked into a light map.
/// In files: {"color": [r, g, b, a], "texture": "Asphalt", "textureScale": [1, 8],
///            "emission": [r, g, b], "transparent": false, "unlit": false, "smoothness": 0.2,
///            "lightMap": "BakedYard", "lightMapScale": [1, 1], "lightMapOffset": [0, 0]}
struct Material {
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

    friend bool operator==(const Material&, const Material&) = default;
};
void ReadValue(Material& v, const Json& j, LoadContext& ctx);

}  // namespace ls
