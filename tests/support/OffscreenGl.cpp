#include "support/OffscreenGl.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>

namespace ls::test {

namespace {
/// One context for the whole test run, never destroyed: unloading the GL driver between tests would
/// leave its allocations to the leak checker without names.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string problem;

    Context() {
        // no display is needed, nor wanted: parallel tests must not open windows
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = std::string("no video: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) problem = std::string("no GL 3.3 core context: ") + SDL_GetError();
    }
};

Context& Shared() {
    static Context* context = new Context();
    return *context;
}
}  // namespace

OffscreenGl::OffscreenGl(int width, int height) : width_(width), height_(height) {
    Context& shared = Shared();
    if (!shared.context) {
        problem_ = shared.problem;
        return;
    }
    SDL_GL_MakeCurrent(shared.window, shared.context);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        problem_ = "the frame buffer is incomplete";
        return;
    }
    glViewport(0, 0, width, height);
    ok_ = true;
}

OffscreenGl::~OffscreenGl() {
    if (!framebuffer_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenGl::Clear(float r, float g, float b) const {
    glClearColor(r, g, b, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> OffscreenGl::Read() const {
    std::vector<uint8_t> rows(std::size_t(width_) * height_ * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads from the bottom up
    std::vector<uint8_t> flipped(rows.size());
    std::size_t stride = std::size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&rows[std::size_t(height_ - 1 - y) * stride], stride, &flipped[std::size_t(y) * stride]);
    return flipped;
}

bool OffscreenGl::WritePng(const std::filesystem::path& path) const {
    std::vector<uint8_t> pixels = Read();
    return stbi_write_png(path.string().c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

}  // namespace ls::test
