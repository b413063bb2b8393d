#pragma once

// The renderer's GLSL. Sources carry no #version line: the renderer puts "#version 330 core" in front
// on the desktop, and they are written to compile as "#version 300 es" too (precision qualifiers,
// nothing beyond GLSL ES 3.00), so a phone or browser build can use them as they are.

#include <string>

namespace ls::shaders {

/// How a surface program lights: per pixel (near lights' pools, the sun's highlight), per vertex
/// (cheap), or not at all.
enum class Lighting { Pixel, Vertex, None };
/// Lit programs come for these counts of near lights: loops of a fixed length cost least.
constexpr int kLightCounts[] = {0, 1, 2, 4};
/// The smallest of kLightCounts that holds `lights`.
int LightCountFor(int lights);
/// One surface program: how it lights and what it reads.
struct SurfaceVariant {
    Lighting lighting = Lighting::Vertex;
    /// Samples the material's picture.
    bool textured = false;
    /// Near lights it takes (rounded up to one of kLightCounts).
    int lights = 0;
    /// A lit one takes the sun's share of its light away where the sun's shadow map says so.
    bool shadowed = false;
    /// A lit one adds the light of the material's light map, at the mesh's second texture coordinates.
    bool lightMapped = false;
    /// Lit per vertex with no shadow to look up, it reads the light map at the vertices too, so that its
    /// pixels cost what an unmapped surface's do (the lowest qualities); otherwise at every pixel.
    bool lightMapAtVertices = false;
    /// Mixes in the reflection picture (texture unit 3) projected through the object's "_ProjMatrix".
    bool reflective = false;

    /// The same program with what its lighting ignores taken out: an unlit one takes no lights, shadow
    /// or light map, and the lights are rounded up to a count programs come for.
    SurfaceVariant Normalized() const;
};
/// The defines in front of the surface sources for one variant.
std::string SurfaceDefines(const SurfaceVariant& variant);
/// The code both stages of a surface variant share.
const char* SurfacePrelude(Lighting lighting);

/// The block of per-view values every program shares (binding point 0).
extern const char* const kFrameBlock;
/// The lights of one draw and the diffuse lighting they give, for the lit surface programs.
extern const char* const kLighting;
/// Surfaces. Variants by the defines in front: PIXEL_LIT (lighting per pixel with the sun's highlight),
/// VERTEX_LIT (per vertex: cheap), neither (unlit); TEXTURED samples the material's picture; SHADOWED
/// (with either lighting) reads the sun's shadow map (block "Shadow" at binding point 1, texture unit 1);
/// LIGHT_MAPPED (with either lighting) adds four times the light map's colour (texture unit 2: light kept
/// at a quarter of its strength, so that it may reach 4) read at the second texture coordinates (attribute
/// 4), and takes its alpha as the share of the ambient light that reaches the surface (1: all of it; shade
/// near walls and under bridges is less); REFLECTIVE mixes in a
/// reflection picture (texture unit 3) projected onto the surface.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
/// The gradient sky, a dome around the eye drawn behind everything: the colours are worked out at its
/// vertices, only the sun's disc per pixel.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// The depth of shadow casters as the sun sees them, into the shadow map.
extern const char* const kShadowCasterVertex;
extern const char* const kShadowCasterFragment;
/// The 3D picture drawn at a lower resolution, stretched over the output: one triangle, no vertices.
extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

}  // namespace ls::shaders
