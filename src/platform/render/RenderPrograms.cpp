/*
 * Builds the GL programs the renderer draws with and looks up their uniforms. The sky and present
 * programs are made at once, while a surface program is made when its variant is first asked for
 * and then kept in a fixed table. Sampler units are set once per program, and the drawing code
 * must bind its textures to those same units. The sky's sphere is built here too, on the CPU.
 */
#include "platform/render/RenderPrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ls {

namespace {

// the slot of a normalized variant
int Slot(const shaders::SurfaceVariant& v) {
    // A light count missing from the table would give an index one past its end and land in
    // another lighting's slots, so the variant has to be normalized first.
    const int lightSlot = static_cast<int>(
        std::find(std::begin(shaders::kLightCounts), std::end(shaders::kLightCounts), v.lights) -
        std::begin(shaders::kLightCounts));
    int slot = static_cast<int>(v.lighting) * static_cast<int>(std::size(shaders::kLightCounts)) + lightSlot;
    // The flags become the low five bits, textured highest: textured and shadowed alone add 16 + 8
    // = 24. The order may change, but a new flag needs the table in the header doubled.
    for (bool flag : {v.textured, v.shadowed, v.lightMapped, v.lightMapAtVertices, v.reflective})
        slot = slot * 2 + (flag ? 1 : 0);
    return slot;
}

}  // namespace

RenderPrograms::RenderPrograms()
    : sky("", "", shaders::kSkyVertex, shaders::kSkyFragment),
      skyTop(sky.Uniform("uSkyTop")),
      skyHorizon(sky.Uniform("uSkyHorizon")),
      skyGround(sky.Uniform("uSkyGround")),
      skyExponent(sky.Uniform("uSkyExponent")),
      skySunDisc(sky.Uniform("uSunDisc")),
      present("", "", shaders::kPresentVertex, shaders::kPresentFragment) {
    glUseProgram(present.id());
    glUniform1i(present.Uniform("uPicture"), 0);
    glUseProgram(0);
}

// The reference stays good as long as this object lives, since the table never grows. A first
// request leaves the new program in use, so callers must select their program after this call.
const RenderPrograms::Surface& RenderPrograms::Get(const shaders::SurfaceVariant& variant) {
    const shaders::SurfaceVariant v = variant.Normalized();
    Surface& s = surfaces_[Slot(v)];
    if (s.program) return s;
    s.lights = v.lights;
    s.program = std::make_unique<GlProgram>(shaders::SurfaceDefines(v), shaders::SurfacePrelude(v.lighting),
                                            shaders::kSurfaceVertex, shaders::kSurfaceFragment);
    const GlProgram& p = *s.program;
    s.model = p.Uniform("uModel");
    s.normal = p.Uniform("uNormalMatrix");
    s.textureScale = p.Uniform("uTextureScale");
    s.color = p.Uniform("uColor");
    s.emission = p.Uniform("uEmission");
    s.shine = p.Uniform("uShine");
    s.sunLit = p.Uniform("uSunLit");
    s.texture = p.Uniform("uTexture");
    s.lightPosition = p.Uniform("uLightPosition");
    s.lightColor = p.Uniform("uLightColor");
    s.lightDirection = p.Uniform("uLightDirection");
    s.lightMapPlacement = p.Uniform("uLightMapPlacement");
    s.projMatrix = p.Uniform("uProjMatrix");
    s.objectScale = p.Uniform("uObjectScale");
    s.reflectionStrength = p.Uniform("uReflectionStrength");
    // glUniform1i acts on the program in use. The units then stay with the program: 0 picture, 1
    // shadow map, 2 light map, 3 reflection.
    glUseProgram(p.id());
    glUniform1i(s.texture, 0);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    glUniform1i(p.Uniform("uLightMap"), 2);
    glUniform1i(p.Uniform("uReflectionTex"), 3);
    return s;
}

Mesh SkyDome() {
    constexpr float kRings[] = {-90, -20, -6, -2, 0, 2, 4, 7, 10, 14, 20, 30, 45, 65, 90};
    constexpr int kSegments = 32;
    Mesh m;
    for (float elevation : kRings)
        for (int s = 0; s <= kSegments; ++s) {
            const float e = elevation * kDegToRad, a = 2 * kPi * static_cast<float>(s) / kSegments;
            m.positions.push_back({std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r + 1 < std::size(kRings); ++r)
        for (uint32_t s = 0; s < kSegments; ++s) {
            // Two triangles join each ring to the next one up. With 33 vertices a row, the first
            // quad is 0, 1, 33, 34.
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    return m;
}

}  // namespace ls
