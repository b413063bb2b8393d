/*
 * Ties a colour and a depth renderbuffer to one framebuffer, which callers bind by its id to draw
 * into; Read then copies the colour out and turns it upright. The constructor checks completeness
 * once, while the framebuffer is still bound, and complete() reports that result from then on.
 */
#include "platform/render/OffscreenTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace ls {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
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
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

std::vector<uint8_t> OffscreenTarget::Read() const {
    std::vector<uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows must be packed without padding to fit the vector: with an alignment of 8, a width of 3
    // would turn 12 bytes a row into 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom: turned over in place, so the picture is held once
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // An odd height leaves its middle row alone: of 5 rows, 0 swaps with 4 and 1 with 3.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows.begin() + row * top, rows.begin() + row * (top + 1),
                         rows.begin() + row * bottom);
    return rows;
}

}  // namespace ls
