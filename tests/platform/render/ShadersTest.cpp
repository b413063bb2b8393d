#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/render/GlProgram.h"
#include "platform/render/Shaders.h"

namespace ls {
namespace {

/// An OpenGL ES 3.0 context with no display; `problem` says why there is none. Made once and kept to
/// the end, like the desktop one of the drawing tests: unloading the GL driver would leave its
/// allocations to the leak checker without names.
struct EsContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string problem;

    EsContext() {
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = std::string("no video: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) problem = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        // contexts made after this one are desktop ones again
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }

    static EsContext& Shared() {
        static EsContext* context = new EsContext();
        return *context;
    }
};

// A phone or browser build compiles the same sources as GLSL ES 3.00: every program must build there.
TEST(Shaders, EveryProgramCompilesAsGlslEs300) {
    EsContext& es = EsContext::Shared();
    if (!es.context) GTEST_SKIP() << es.problem;
    SDL_GL_MakeCurrent(es.window, es.context);
    ASSERT_EQ(epoxy_is_desktop_gl(), 0);
    using shaders::Lighting;
    for (Lighting lighting : {Lighting::Pixel, Lighting::Vertex, Lighting::None})
        for (bool textured : {false, true})
            for (int lights : shaders::kLightCounts) {
                const std::string defines = shaders::SurfaceDefines(lighting, textured, lights);
                try {
                    GlProgram program(defines, shaders::SurfacePrelude(lighting), shaders::kSurfaceVertex,
                                      shaders::kSurfaceFragment, GlslDialect::Es300);
                    EXPECT_NE(program.id(), 0u);
                } catch (const std::runtime_error& e) {
                    ADD_FAILURE() << defines << e.what();
                }
            }
    EXPECT_NO_THROW(GlProgram("", "", shaders::kSkyVertex, shaders::kSkyFragment, GlslDialect::Es300));
    EXPECT_NO_THROW(
        GlProgram("", "", shaders::kPresentVertex, shaders::kPresentFragment, GlslDialect::Es300));
}

}  // namespace
}  // namespace ls
