/*
 * Builds the text of the renderer's GL programs: fixed GLSL sources, plus the defines that cut one
 * pair of surface sources down to a given variant. A variant is first normalised, then turned into
 * defines, and the preprocessor uses those to choose the inputs, outputs and lighting path of both
 * stages. The pieces depend on their order: the defines come first, then the frame block, then the
 * lighting prelude, then the stage's own source, because each uses names from those before it.
 * Both stages need the same defines, or their varyings no longer match. The sky, shadow caster and
 * present sources take no variant.
 */
#include "platform/render/Shaders.h"

#include <iterator>

namespace ls::shaders {

// Walks kLightCounts upwards and takes the first entry that is large enough, so the table has to
// stay in ascending order. With 0, 1, 2, 4, three lights give 4, and zero or a negative number
// gives 0.
int LightCountFor(int lights) {
    for (int count : kLightCounts)
        if (lights <= count) return count;
    // More lights than the largest count are cut to it: 7 gives 4. The uniform arrays in kLighting
    // hold 4 entries, so a larger count in the table needs larger arrays there.
    return kLightCounts[std::size(kLightCounts) - 1];
}

// Works on a copy and leaves the picture and reflection flags alone, since those apply to unlit
// surfaces too. Variants that differ only in ignored fields come out equal, and normalising a
// second time changes nothing.
SurfaceVariant SurfaceVariant::Normalized() const {
    SurfaceVariant v = *this;
    if (v.lighting == Lighting::None) v.lights = 0, v.shadowed = false, v.lightMapped = false;
    // Reading the map at the vertices only works when the light is finished there. A shadow has to
    // be looked up per pixel, so a shadowed variant falls back to reading the map per pixel as
    // well.
    v.lightMapAtVertices =
        v.lightMapAtVertices && v.lightMapped && v.lighting == Lighting::Vertex && !v.shadowed;
    v.lights = v.lighting == Lighting::None ? 0 : LightCountFor(v.lights);
    return v;
}

// Example: vertex lighting with 3 lights and a light map read at the vertices gives LIGHT_COUNT 4,
// VERTEX_LIT and LIGHT_MAPPED. Add a shadow and normalising drops the vertex read, so SHADOWED and
// LIGHT_APART join them.
std::string SurfaceDefines(const SurfaceVariant& variant) {
    // Normalised here as well, so a raw variant cannot ask for a mix that does not compile:
    // SHADOWED on an unlit one would call SunShare and SunDiffuse, which its empty prelude does
    // not hold.
    const SurfaceVariant v = variant.Normalized();
    std::string defines = "#define LIGHT_COUNT " + std::to_string(v.lights) + "\n";
    if (v.lighting == Lighting::Pixel) defines += "#define PIXEL_LIT\n";
    if (v.lighting == Lighting::Vertex) defines += "#define VERTEX_LIT\n";
    if (v.textured) defines += "#define TEXTURED\n";
    if (v.shadowed) defines += "#define SHADOWED\n";
    if (v.lightMapped) defines += "#define LIGHT_MAPPED\n";
    if (v.reflective) defines += "#define REFLECTIVE\n";
    // the light reaches the pixel apart from the colour, for the pixel to finish it
    const bool mapAtPixels = v.lightMapped && !v.lightMapAtVertices;
    // An unlit variant never gets this define, as normalising has cleared its shadow and light
    // map. Without it the vertex stage puts light and fog into vTint itself.
    if (v.lighting == Lighting::Pixel || v.shadowed || mapAtPixels) defines += "#define LIGHT_APART\n";
    return defines;
}

// The lighting code reads the sun and ambient values of the Frame block and tests SHADOWED and
// LIGHT_COUNT, so it has to follow both kFrameBlock and the defines. Unlit surfaces need only the
// fog functions, which are in kFrameBlock.
const char* SurfacePrelude(Lighting lighting) {
    return lighting == Lighting::None ? "" : kLighting;
}

// In std140 this block takes 192 bytes: 64 for the matrix and 16 for each of the eight vectors.
// Whatever fills the buffer must keep this order. The precision lines matter on GLSL ES, whose
// fragment stage has no default for floats, so they must precede code that declares any. Fog from
// 50 to 150 leaves a surface at depth 100 half clear; the 0.001 keeps the division valid when
// start and end are equal.
const char* const kFrameBlock = R"(
precision highp float;
precision highp int;
layout(std140) uniform Frame {
    mat4 uViewProjection;
    vec4 uCameraPosition;
    vec4 uSunDirection;   // towards the sun; w is 1 while there is a sun
    vec4 uSunColor;
    vec4 uAmbientSky;
    vec4 uAmbientGround;
    vec4 uFogColor;
    vec4 uFogParams;      // start, end, 1 with fog
    vec4 uCameraForward;  // the view's direction: fog goes by depth along it
};

// how far along the view a point is: linear across a triangle, so it is worked out at the vertices and
// comes out exact at every pixel
float ViewDepth(vec3 world) {
    return dot(world - uCameraPosition.xyz, uCameraForward.xyz);
}

// how much of a surface at this depth is clear of fog: 1 near, 0 past the fog's end
float FogClear(float depth) {
    if (uFogParams.z < 0.5) return 1.0;
    return clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
}
)";

// NearLights picks the kind of light by blending with 0 or 1. A directional light keeps its full
// strength at any distance. A point light fades with the square of what is left of its range:
// range 10 at distance 5 gives 0.25. A spot also takes its cone, which reaches full strength a
// quarter of the way from the edge's cosine to 1, so an edge at 0.5 is full from 0.625. In
// SunShare, a fully shadowed point halfway through the fade gets half the sun.
const char* const kLighting = R"(
uniform float uSunLit;
uniform vec4 uLightPosition[4];  // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 uLightColor[4];     // colour × intensity, w: range
uniform vec4 uLightDirection[4]; // where it shines, w: cosine of half the cone

// light from the sky and the ground, mixed by which way the surface faces
vec3 Ambient(vec3 n) {
    return mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
}

// light from the sun, when it lights this object
vec3 SunDiffuse(vec3 n) {
    return uSunColor.rgb * (uSunLit * max(dot(n, uSunDirection.xyz), 0.0));
}

#if defined(SHADOWED)
layout(std140) uniform Shadow {
    mat4 uShadowMatrix;  // world to the sun's shadow map: xy its texture coordinates, z the depth
    vec4 uShadowParams;  // one texel in texture coordinates, the view depth where the shadow starts
                         // fading and where it is gone, how far (m) a receiver's point moves out
                         // along its normal
};
uniform highp sampler2DShadow uShadowMap;

// how much of the sun reaches a point of the map (1 lit, 0 shadowed), from four filtered lookups half
// a texel apart (each compares four texels and blends them): soft edges from few lookups. Faded out
// towards the far end of the shadows' reach; off the map's sides (another camera's view) all lit.
float SunShare(vec3 coord, float depth) {
    float d = uShadowParams.x * 0.5;
    float lit = texture(uShadowMap, coord + vec3(-d, -d, 0.0)) + texture(uShadowMap, coord + vec3(d, -d, 0.0)) +
                texture(uShadowMap, coord + vec3(-d, d, 0.0)) + texture(uShadowMap, coord + vec3(d, d, 0.0));
    float fade = clamp((depth - uShadowParams.y) / max(uShadowParams.z - uShadowParams.y, 0.001), 0.0, 1.0);
    vec2 off = step(vec2(1.0), abs(coord.xy * 2.0 - 1.0));
    return mix(lit * 0.25, 1.0, max(fade, max(off.x, off.y)));
}
#endif

// light from the object's nearest lights at this point; LIGHT_COUNT of them (unused ones are black), with
// no branches, which a software renderer would run both ways
vec3 NearLights(vec3 n, vec3 world) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        float positional = step(0.5, uLightPosition[i].w);
        float spot = step(1.5, uLightPosition[i].w);
        vec3 offset = uLightPosition[i].xyz - world;
        float distance = length(offset);
        vec3 toLight = mix(-uLightDirection[i].xyz, offset / max(distance, 0.0001), positional);
        float fade = clamp(1.0 - distance / uLightColor[i].w, 0.0, 1.0);
        float outer = uLightDirection[i].w;
        float cone = smoothstep(outer, mix(outer, 1.0, 0.25), dot(-toLight, uLightDirection[i].xyz));
        float reach = mix(1.0, fade * fade * mix(1.0, cone, spot), positional);
        light += uLightColor[i].rgb * (max(dot(n, toLight), 0.0) * reach);
    }
    return light;
}
)";

// With LIGHT_APART the light travels beside the tint. A light-mapped surface then starts vLight at
// zero and sends the ambient light separately, because only the pixel knows the map's alpha.
// Without it, a textured surface splits the fog in two: tint and emission are scaled by the clear
// share and the fog's colour is added through vAdd. Multiplying by the picture later thus gives
// the same result as fogging the finished colour, and the fog itself is not tinted by the picture.
// The map is read with textureLod because a vertex stage has no derivatives to choose a level
// from.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
#if defined(LIGHT_MAPPED)
layout(location = 4) in vec2 aUv2;
uniform vec4 uLightMapPlacement;  // the second texture coordinates' scale (xy) and offset (zw)
#if defined(LIGHT_APART)
out vec2 vUv2;
out vec3 vAmbient;  // the sky's and the ground's light, of which the map's alpha says the share
#else
uniform sampler2D uLightMap;  // lit per vertex, read at the vertices
#endif
#endif

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uTextureScale;
uniform vec4 uColor;
uniform vec3 uEmission;

// The material's colour by the vertex's. Lit per vertex or unlit, and with no shadow to look up, it
// comes with the light and the fog in it (faces are cut small enough for that to stay smooth), so a
// pixel has little left to do: what a software renderer spends least on.
out vec4 vTint;
#if defined(TEXTURED)
out vec2 vUv;
#endif
#if defined(LIGHT_APART)
out float vDepth;
out vec3 vLight;
#elif defined(TEXTURED)
out vec3 vAdd;  // emission and fog, added over the lit picture
#endif
#if defined(PIXEL_LIT)
out vec3 vWorld;
out vec3 vNormal;
#endif
#if defined(SHADOWED)
out vec3 vSun;
out vec3 vShadow;
#endif
#if defined(REFLECTIVE)
uniform mat4 uProjMatrix;   // the object's unscaled space to the reflection picture's coordinates
uniform vec3 uObjectScale;  // the object's scale, which that space leaves out
out vec4 vReflection;
#endif

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if defined(REFLECTIVE)
    vReflection = uProjMatrix * vec4(aPosition * uObjectScale, 1.0);
#endif
    vTint = uColor * aColor;
#if defined(TEXTURED)
    vUv = aUv * uTextureScale;
#endif
#if defined(LIGHT_MAPPED) && defined(LIGHT_APART)
    vUv2 = aUv2 * uLightMapPlacement.xy + uLightMapPlacement.zw;
#endif
#if defined(PIXEL_LIT) || defined(VERTEX_LIT)
    vec3 n = normalize(uNormalMatrix * aNormal);
#endif
#if defined(LIGHT_APART)
    // the even light of the sky and the sun changes little across a face: worked out here
    vDepth = ViewDepth(world.xyz);
#if defined(LIGHT_MAPPED)
    vAmbient = Ambient(n);
    vLight = vec3(0.0);
#else
    vLight = Ambient(n);
#endif
#if defined(SHADOWED)
    // the sun's share is kept apart, for the shadow to take away per pixel; the map is looked up a
    // little out from the surface, so it does not shadow itself
    vSun = SunDiffuse(n);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowParams.w, 1.0)).xyz;
#else
    vLight += SunDiffuse(n);
#endif
#if defined(VERTEX_LIT)
    vLight += NearLights(n, world.xyz);
#endif
#if defined(PIXEL_LIT)
    vWorld = world.xyz;
    vNormal = n;
#endif
#else
#if defined(VERTEX_LIT) && defined(LIGHT_MAPPED)
    // the light map too is read here, a little blurred (a vertex stands for the faces round it): the
    // lamps' light in its colour (a quarter of it), the share of the ambient light in its alpha. Faces
    // are far larger than a lamp's pool on a wall or the shade along a kerb, so here the ground takes
    // only the pools and walls only the shade
    vec4 baked = textureLod(uLightMap, aUv2 * uLightMapPlacement.xy + uLightMapPlacement.zw, 1.0);
    float ground = step(0.5, n.y);
    vTint.rgb *= Ambient(n) * mix(baked.a, 1.0, ground) + SunDiffuse(n) + NearLights(n, world.xyz) +
                 baked.rgb * (ground * 4.0);
#elif defined(VERTEX_LIT)
    vTint.rgb *= Ambient(n) + SunDiffuse(n) + NearLights(n, world.xyz);
#endif
    float clear = FogClear(ViewDepth(world.xyz));
#if defined(TEXTURED)
    vTint.rgb *= clear;
    vAdd = uEmission * clear + uFogColor.rgb * (1.0 - clear);
#else
    vTint.rgb = mix(uFogColor.rgb, vTint.rgb + uEmission, clear);
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// The inputs repeat the vertex stage's outputs under the same conditions, so a change to one needs
// the same change in the other. The order of the sums matters: the shadow scales only the sun's
// part and its highlight, emission is added after the light so darkness does not dim it, and fog
// covers the result. The step on the highlight removes it from faces turned away from the sun. The
// reflection is mixed in after the fog and leaves alpha as it was.
const char* const kSurfaceFragment = R"(
in vec4 vTint;
#if defined(TEXTURED)
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if defined(LIGHT_MAPPED) && defined(LIGHT_APART)
in vec2 vUv2;
in vec3 vAmbient;
uniform sampler2D uLightMap;
#endif
#if defined(LIGHT_APART)
in float vDepth;
in vec3 vLight;
uniform vec3 uEmission;
#elif defined(TEXTURED)
in vec3 vAdd;
#endif
#if defined(PIXEL_LIT)
in vec3 vWorld;
in vec3 vNormal;
uniform vec2 uShine;  // the sun highlight's exponent and strength
#endif
#if defined(SHADOWED)
in vec3 vSun;
in vec3 vShadow;
#endif

#if defined(REFLECTIVE)
in vec4 vReflection;
uniform sampler2D uReflectionTex;
uniform float uReflectionStrength;
#endif

layout(location = 0) out vec4 fragColor;

vec4 SurfaceColor() {
#if defined(LIGHT_APART)
    vec4 base = vTint;
#if defined(TEXTURED)
    base *= texture(uTexture, vUv);
#endif
#if defined(SHADOWED)
    float sunShare = SunShare(vShadow, vDepth);
    vec3 light = vLight + vSun * sunShare;
#else
    float sunShare = 1.0;
    vec3 light = vLight;
#endif
#if defined(LIGHT_MAPPED)
    // baked light: the lamps' in the colour (at a quarter of its strength, so a pool may be brighter than white),
    // and in the alpha how much of the ambient light gets there
    vec4 baked = texture(uLightMap, vUv2);
    light += vAmbient * baked.a + baked.rgb * 4.0;
#endif
#if defined(PIXEL_LIT)
    // the lights' pools and the sun's highlight need every pixel
    vec3 n = normalize(vNormal);
    vec3 color = base.rgb * (light + NearLights(n, vWorld)) + uEmission;
    if (uShine.y > 0.0 && uSunLit > 0.5) {
        vec3 halfway = normalize(uSunDirection.xyz + normalize(uCameraPosition.xyz - vWorld));
        float shine = pow(max(dot(n, halfway), 0.0), uShine.x) * uShine.y;
        color += uSunColor.rgb * (shine * sunShare * step(0.0, dot(n, uSunDirection.xyz)));
    }
#else
    vec3 color = base.rgb * light + uEmission;
#endif
    return vec4(mix(uFogColor.rgb, color, FogClear(vDepth)), base.a);
#elif defined(TEXTURED)
    vec4 picture = texture(uTexture, vUv);
    return vec4(vTint.rgb * picture.rgb + vAdd, vTint.a * picture.a);
#else
    return vTint;
#endif
}

void main() {
    vec4 color = SurfaceColor();
#if defined(REFLECTIVE)
    // the mirrored scene where this pixel lies on the screen, over the surface's own colour
    vec3 mirrored = textureProj(uReflectionTex, vReflection).rgb;
    color.rgb = mix(color.rgb, mirrored, uReflectionStrength);
#endif
    fragColor = color;
}
)";

// The height is the y of a unit direction, so 0 is the horizon and 1 straight up. With an exponent
// of 2, height 0.5 is already 0.75 of the way to the top colour; below the horizon the exponent is
// four times as large, so the ground colour takes over quickly. With fog on, everything at or
// below the horizon is the fog's colour, and the blend ends at height 0.16. The depth comes out as
// exactly 1, so a GL_LESS test against a buffer cleared to 1 would reject the sky.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;  // a direction: the dome is a unit sphere around the eye
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform float uSkyExponent;
out vec3 vDirection;
out vec3 vColor;

void main() {
    float height = aPosition.y;
    vec3 color;
    if (height >= 0.0)
        color = mix(uSkyHorizon, uSkyTop, 1.0 - pow(1.0 - height, uSkyExponent));
    else
        color = mix(uSkyHorizon, uSkyGround, 1.0 - pow(1.0 + height, uSkyExponent * 4.0));
    if (uSunDirection.w > 0.5) color += uSunColor.rgb * (pow(max(dot(aPosition, uSunDirection.xyz), 0.0), 48.0) * 0.35);
    // the fog's colour at the horizon, so fogged distant surfaces meet the sky without a seam
    if (uFogParams.z > 0.5) color = mix(color, uFogColor.rgb, 1.0 - smoothstep(0.0, 0.16, height));
    vColor = color;
    vDirection = aPosition;
    // at the far plane whatever the distance: depth is w / w
    gl_Position = (uViewProjection * vec4(uCameraPosition.xyz + aPosition * 10.0, 1.0)).xyww;
}
)";

// The direction is normalised again because interpolating between the dome's vertices shortens it,
// which would shift the disc's edge. The outer cosine must be the smaller of the two, as
// smoothstep needs its first edge below its second.
const char* const kSkyFragment = R"(
in vec3 vDirection;
in vec3 vColor;
uniform vec2 uSunDisc;  // cosines of the sun disc's outer and inner edge
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 color = vColor;
    if (uSunDirection.w > 0.5) {
        float towards = dot(normalize(vDirection), uSunDirection.xyz);
        color += uSunColor.rgb * smoothstep(uSunDisc.x, uSunDisc.y, towards);
    }
    fragColor = vec4(color, 1.0);
}
)";

// ShadowMap::Make looks up both uniforms by these names and compiles the source with nothing in
// front, so it cannot use the Frame block. Position stays at attribute 0, as in the surface
// sources, so the same vertex arrays serve both.
const char* const kShadowCasterVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Empty because the depth is written without it and the shadow framebuffer has no colour to fill.
// No picture is sampled, so a caster's transparent texels still throw a solid shadow.
const char* const kShadowCasterFragment = R"(
void main() {
}
)";

// the picture is stretched flat over the screen: its coordinates need no perspective, which spares a
// software renderer a division at every pixel (GLSL ES has no such choice)
#define LS_FLAT_ON_SCREEN                    \
    "#if defined(GL_ES)\n"                   \
    "#define FLAT_ON_SCREEN\n"               \
    "#else\n"                                \
    "#define FLAT_ON_SCREEN noperspective\n" \
    "#endif\n"

// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), a triangle that covers the whole
// screen with no diagonal seam. The coordinates run from 0 to 2, and the part inside the screen
// gets exactly 0 to 1. It has to be drawn as three vertices.
const char* const kPresentVertex = LS_FLAT_ON_SCREEN R"(
FLAT_ON_SCREEN out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The macro is repeated here because each stage is compiled by itself and the input's
// interpolation must match the vertex stage's output. How smooth the stretched picture looks
// depends on the filter set on the bound texture.
const char* const kPresentFragment = LS_FLAT_ON_SCREEN R"(
FLAT_ON_SCREEN in vec2 vUv;
uniform sampler2D uPicture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uPicture, vUv);
}
)";

}  // namespace ls::shaders
