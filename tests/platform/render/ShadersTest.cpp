/*
 * Compiles and links the renderer's and the UI painter's GLSL sources in an offscreen OpenGL ES
 * 3.0 context. The surface shaders are built once for each combination of their options, the sky,
 * present and shadow caster pairs once each, and the painter's fragment shaders against the vertex
 * shader they share. An exception from GlProgram is what counts as a failed build.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "platform/render/GlProgram.h"
#include "platform/render/Shaders.h"
#include "platform/ui/UiPainter.h"
#include "support/OffscreenGl.h"

namespace ls {
namespace {

// A phone or browser build compiles the same sources as GLSL ES 3.00: every program must build there.
TEST(Shaders, EveryProgramCompilesAsGlslEs300) {
    // Without an ES 3.0 context there is nothing to compile with, so a problem skips the test
    // instead of failing it.
    const std::string problem = test::MakeOffscreenContextCurrent(test::GlApi::Es30);
    if (!problem.empty()) GTEST_SKIP() << problem;
    ASSERT_EQ(epoxy_is_desktop_gl(), 0);
    using shaders::Lighting;
    // That makes 3 x 2 x 2 x 3 x 2 = 72 programs for each entry of kLightCounts.
    for (Lighting lighting : {Lighting::Pixel, Lighting::Vertex, Lighting::None})
        for (bool textured : {false, true})
            for (bool shadowed : {false, true})
                for (int lightMapped : {0, 1, 2})  // none, read at the pixels, read at the vertices
                    for (bool reflective : {false, true})
                        for (int lights : shaders::kLightCounts) {
                            // lightMapped 0 clears both light map flags, 1 sets only the first and
                            // 2 sets both.
                            const std::string defines =
                                shaders::SurfaceDefines({lighting, textured, lights, shadowed,
                                                         lightMapped > 0, lightMapped == 2, reflective});
                            try {
                                GlProgram program(defines, shaders::SurfacePrelude(lighting),
                                                  shaders::kSurfaceVertex, shaders::kSurfaceFragment,
                                                  GlslDialect::Es300);
                                EXPECT_NE(program.id(), 0u);
                            } catch (const std::runtime_error& e) {
                                // Caught inside the loops, so one broken combination does not hide
                                // the rest; its defines identify it.
                                ADD_FAILURE() << defines << e.what();
                            }
                        }
    EXPECT_NO_THROW(GlProgram("", "", shaders::kSkyVertex, shaders::kSkyFragment, GlslDialect::Es300));
    EXPECT_NO_THROW(
        GlProgram("", "", shaders::kPresentVertex, shaders::kPresentFragment, GlslDialect::Es300));
    EXPECT_NO_THROW(
        GlProgram("", "", shaders::kShadowCasterVertex, shaders::kShadowCasterFragment, GlslDialect::Es300));
    // GLSL wants #version before any other code, so it goes in front of the sources, and SCREEN is
    // defined after it.
    const std::string es = VersionLine(GlslDialect::Es300);
    EXPECT_NO_THROW(GlProgram(es + UiPainter::kVertexShader, es + UiPainter::kFragmentShader));
    EXPECT_NO_THROW(GlProgram(es + UiPainter::kVertexShader, es + UiPainter::kPictureFragmentShader));
    EXPECT_NO_THROW(GlProgram(es + UiPainter::kVertexShader, es + UiPainter::kSolidFragmentShader));
    EXPECT_NO_THROW(GlProgram(es + UiPainter::kVertexShader, es + UiPainter::kFlatFragmentShader));
    // as the screen's programs are built, which a desktop GL draws without perspective
    const std::string screen = es + "#define SCREEN\n";
    EXPECT_NO_THROW(GlProgram(screen + UiPainter::kVertexShader, screen + UiPainter::kFragmentShader));
}

}  // namespace
}  // namespace ls
