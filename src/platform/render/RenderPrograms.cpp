/*
 * Builds and caches the GL programs that surfaces, the sky and the final picture are drawn with,
 * and makes the sky's mesh. Sky and present are compiled at construction; surface programs wait in
 * a fixed table until Get is first asked for their combination. Sampler units are set once, when a
 * program is made: 0 for the picture and 1 for the shadow map, so drawing code must bind its
 * textures to those units.
 */
#include "platform/render/RenderPrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ls {

using shaders::Lighting;

namespace {

// Numbers the combinations without gaps, shadowed changing fastest and lighting slowest. With N
// light counts, lighting 1, slot 0, textured and unshadowed gives (N * 2 + 1) * 2 = 4N + 2.
// LightCountFor must return an entry of kLightCounts, or the slot would run into the next
// lighting's range.
int Variant(Lighting lighting, bool textured, int lights, bool shadowed) {
    const int slot =
        static_cast<int>(std::find(std::begin(shaders::kLightCounts), std::end(shaders::kLightCounts),
                                   shaders::LightCountFor(lights)) -
                         std::begin(shaders::kLightCounts));
    return ((static_cast<int>(lighting) * static_cast<int>(std::size(shaders::kLightCounts)) + slot) * 2 +
            (textured ? 1 : 0)) *
               2 +
           (shadowed ? 1 : 0);
}

}  // namespace

// Members are built in the order they are declared, so sky has to stay declared ahead of the
// locations read from it.
RenderPrograms::RenderPrograms()
    : sky("", "", shaders::kSkyVertex, shaders::kSkyFragment),
      skyTop(sky.Uniform("uSkyTop")),
      skyHorizon(sky.Uniform("uSkyHorizon")),
      skyGround(sky.Uniform("uSkyGround")),
      skyExponent(sky.Uniform("uSkyExponent")),
      skySunDisc(sky.Uniform("uSunDisc")),
      present("", "", shaders::kPresentVertex, shaders::kPresentFragment) {
    // glUniform1i writes to the program in use, so it has to be selected first.
    glUseProgram(present.id());
    glUniform1i(present.Uniform("uPicture"), 0);
    glUseProgram(0);
}

const RenderPrograms::Surface& RenderPrograms::Get(Lighting lighting, bool textured, int lights,
                                                   bool shadowed) {
    // Unlit surfaces ignore lights and shadows, so these are levelled out before the lookup and
    // such requests share one program.
    if (lighting == Lighting::None) lights = 0, shadowed = false;
    Surface& s = surfaces_[Variant(lighting, textured, lights, shadowed)];
    if (s.program) return s;
    // Stores the count chosen from the table, which may differ from the one asked for, so callers
    // should go by this field.
    s.lights = lighting == Lighting::None ? 0 : shaders::LightCountFor(lights);
    s.program = std::make_unique<GlProgram>(shaders::SurfaceDefines(lighting, textured, lights, shadowed),
                                            shaders::SurfacePrelude(lighting), shaders::kSurfaceVertex,
                                            shaders::kSurfaceFragment);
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
    // A newly made program is left in use, while a cached one is returned without touching GL, so
    // callers must select the program themselves.
    glUseProgram(p.id());
    glUniform1i(s.texture, 0);
    glUniform1i(p.Uniform("uShadowMap"), 1);
    return s;
}

Mesh SkyDome() {
    constexpr float kRings[] = {-90, -20, -6, -2, 0, 2, 4, 7, 10, 14, 20, 30, 45, 65, 90};
    constexpr int kSegments = 32;
    Mesh m;
    // The last column repeats the first one's place to close the circle: 15 rings of 33 vertices,
    // 495 in all. Only positions and indices are filled.
    for (float elevation : kRings)
        for (int s = 0; s <= kSegments; ++s) {
            const float e = elevation * kDegToRad, a = 2 * kPi * static_cast<float>(s) / kSegments;
            m.positions.push_back({std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
        }
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r + 1 < std::size(kRings); ++r)
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Wound to face inward, since the sky is seen from inside. With 33 to a row, the first
            // cell gives 0, 33, 1 and 1, 33, 34. At the poles a ring shrinks to a point, so one
            // triangle of each pair has no area.
            for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    return m;
}

}  // namespace ls
