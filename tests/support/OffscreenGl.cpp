/*
 * Gives drawing tests a current GL context without a display, and a frame buffer to draw into and
 * read back. Contexts are made on first use and shared by later tests, while each OffscreenGl owns
 * its own target. A failure at any stage ends up as a problem text, leaving ok() false.
 */
#include "support/OffscreenGl.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

namespace ls::test {

namespace {
/// One context of a kind for the whole test run, never destroyed: unloading the GL driver between
/// tests would leave its allocations to the leak checker without names.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string problem;

    explicit Context(GlApi api) {
        // no display is needed, nor wanted: parallel tests must not open windows
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = std::string("no video: ") + SDL_GetError();
            return;
        }
        // The two kinds ask for different versions: ES 3.0 or desktop core 3.3.
        const bool es = api == GlApi::Es30;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        // The window only carries the context, so 16 by 16 is enough; drawing goes to the target,
        // whatever its size.
        window = SDL_CreateWindow(es ? "es" : "test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        // Also covers a failed window, since the context then stays null.
        if (!context)
            problem =
                std::string(es ? "no OpenGL ES 3.0 context: " : "no GL 3.3 core context: ") + SDL_GetError();
        // contexts made after this one are desktop ones again
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
};
}  // namespace

std::string MakeOffscreenContextCurrent(GlApi api) {
    static Context* contexts[2] = {};
    Context*& c = contexts[static_cast<int>(api)];
    // A failed attempt is kept too, so later callers get the same problem text without a second
    // try.
    if (!c) c = new Context(api);
    if (!c->context) return c->problem;
    SDL_GL_MakeCurrent(c->window, c->context);
    return {};
}

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    problem_ = MakeOffscreenContextCurrent(GlApi::Core33);
    if (!problem_.empty()) return;
    // Needs the context made current above, because creating a frame buffer issues GL calls.
    target_ = std::make_unique<OffscreenTarget>(width, height);
    if (!target_->complete()) {
        problem_ = "the frame buffer is incomplete";
        return;
    }
    // The viewport belongs to the shared context and would otherwise keep the size set by an
    // earlier test.
    glViewport(0, 0, width, height);
    ok_ = true;
}

OffscreenGl::~OffscreenGl() {
    // Runs before the members are destroyed, so the target is unbound by the time it goes.
    if (target_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OffscreenGl::Clear(float r, float g, float b) const {
    glClearColor(r, g, b, 1);
    // 1 is the far end of the depth range, so whatever is drawn first lies in front of it.
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> OffscreenGl::Read() const {
    return target_ ? target_->Read() : std::vector<uint8_t>{};
}

bool OffscreenGl::WritePng(const std::filesystem::path& path) const {
    std::vector<uint8_t> pixels = Read();
    // Four bytes a pixel with no padding between rows: a width of 16 gives a stride of 64.
    return stbi_write_png(path.string().c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

}  // namespace ls::test
