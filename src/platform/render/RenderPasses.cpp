/*
 * Draws a frame in three steps that share one RenderFrame: shadow casters into a depth map, then
 * the cameras' views, then the overlays' screen UI. The shadow step hands its map and box to the
 * view drawer, so it has to run before the views are drawn. The scene step draws either straight
 * into the output or into a buffer of its own, decided anew each frame, and brings that buffer to
 * the output before the UI is painted there. Code here that sets GL state directly around the view
 * drawer's work calls ResetState or ForgetBindings.
 */
#include "platform/render/RenderPasses.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderPrograms.h"

namespace ls {

// ---- shadow ----

void ShadowPass::Run(RenderFrame& frame) {
    const QualityLevel& quality = frame.quality;
    if (!quality.shadows) {
        // This runs on every frame without shadows, so releasing the map has to work when it is
        // already released.
        map_.Release();
        return;
    }
    // the map covers the near part of the first screen camera's view; pictures for materials share it
    const LightInfo* sunLight = frame.scene.sun();
    const std::span<Camera* const> all = frame.scene.cameras();
    // Cameras come in drawing order, so this finds the perspective screen camera with the lowest
    // depth. Orthographic ones are passed over because the box below is fitted from a field of
    // view.
    const auto screen = std::find_if(all.begin(), all.end(),
                                     [](const Camera* c) { return !c->targetTexture && !c->orthographic; });
    // The map keeps its storage here, unlike when the quality turns shadows off.
    if (!sunLight || !sunLight->shadows || screen == all.end()) return;
    const Camera& camera = **screen;
    // The aspect is that of the camera's part of the output: half the width of 1280×720 gives 640
    // / 720, about 0.89. The lower bound of 1 avoids dividing by zero for an output without
    // height.
    const float aspect = (static_cast<float>(frame.output.width) * camera.viewportSize.x) /
                         std::max(static_cast<float>(frame.output.height) * camera.viewportSize.y, 1.0f);
    const CameraView view = frame.scene.MakeView(camera, aspect);
    const float distance = std::min(quality.shadowDistance, view.cullDistance);
    // Half the field of view, as a slope: 60 degrees gives tan 30°, about 0.58, and at an aspect
    // of 16:9 the half width is about 1.03.
    const float tanHalfHeight = std::tan(0.5f * camera.fieldOfView * kDegToRad);
    // A GL camera looks along its negative z axis, so the view matrix's third row, negated, is the
    // forward direction in the world.
    const Vec3 forward{-view.view.at(2, 0), -view.view.at(2, 1), -view.view.at(2, 2)};
    const ShadowBox box = FitShadowBox(view.position, forward, tanHalfHeight * aspect, tanHalfHeight,
                                       camera.nearClip, distance, sunLight->direction, quality.shadowMapSize);

    frame.scene.CollectCasters(box.frustum, camera.cullingMask, casters_);
    map_.BeginCasters(box, quality.shadowMapSize);
    static const Mat4 kIdentity;
    for (const DrawCall& call : casters_) {
        const GpuMesh& mesh = frame.views.MeshOf(call);
        // A batch's vertices are in world space already, hence the identity matrix. Its casters'
        // indices come first, so drawing only that many leaves out the members that cast no
        // shadow.
        if (call.batch)
            map_.DrawCaster(kIdentity.m, mesh, call.batch->casterIndexCount);
        else
            map_.DrawCaster(call.item->renderer->transform().localToWorldMatrix().m, mesh, mesh.indexCount);
        ++frame.stats.shadowCasters;
    }
    map_.EndCasters(box, 0.8f * distance, distance);
    // Reached only when a map was drawn this frame; every early return above skips it.
    frame.views.UseShadows(map_, box);
}

void ShadowPass::Release() {
    map_.Release();
}

// ---- scene ----

/// Where screen cameras draw when the picture is scaled or antialiased, before it goes to the output.
/// An antialiased one is drawn at full size and resolved by a copy; a smaller one is a texture, stretched
/// over the output by drawing it.
struct ScenePass::Target {
    // Which kind of object `color` names depends on `samples`, so the two must change together.
    unsigned framebuffer = 0, color = 0, depth = 0;  // colour: a multisampled renderbuffer, or a texture
    int width = 0, height = 0, samples = 0;
    bool active = false;
    // Zero is neither GL filter, so a fresh texture has its filter set by the first SetStretch.
    int filter = 0;  // how a texture is stretched

    void Release() {
        // GL ignores deletion of the name 0, so this also works on a target that holds nothing.
        // The reset at the end clears `active`, which sends drawing straight to the output.
        glDeleteFramebuffers(1, &framebuffer);
        if (samples > 0)
            glDeleteRenderbuffers(1, &color);
        else
            glDeleteTextures(1, &color);
        glDeleteRenderbuffers(1, &depth);
        *this = Target();
    }
};

namespace {
// Leaves the filters unset. SetStretch must follow before the texture is sampled, because GL's
// default minifying filter wants mipmaps that this texture does not have.
unsigned PictureTexture(int width, int height) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Clamped, so blended stretching does not mix in the opposite edge at the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
}  // namespace

ScenePass::ScenePass() : target_(std::make_unique<Target>()) {
    // A core profile context draws only with a vertex array bound, even when no attributes are
    // read.
    glGenVertexArrays(1, &emptyVao_);
}

// Defined here because unique_ptr needs the complete Target to delete it. GL objects are freed in
// Release, while the context is still current.
ScenePass::~ScenePass() = default;

void ScenePass::Release() {
    target_->Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    emptyVao_ = 0;
}

void ScenePass::Run(RenderFrame& frame) {
    // pictures that materials show are drawn before the views that show them
    for (Camera* camera : frame.scene.cameras())
        if (camera->targetTexture) {
            const GpuTarget& target = frame.gpu.Target(camera->targetTexture);
            // The drawn view is not passed to PaintWorld, so material pictures get no world
            // labels.
            frame.views.Draw(*camera, target.framebuffer, target.width, target.height);
        }

    PrepareTarget(frame);
    const Target& t = *target_;
    const unsigned framebuffer = t.active ? t.framebuffer : frame.output.framebuffer;
    const int width = t.active ? t.width : frame.output.width;
    const int height = t.active ? t.height : frame.output.height;
    bool drew = false;
    for (Camera* camera : frame.scene.cameras())
        if (!camera->targetTexture) {
            // Labels follow their own camera at once, while its depth buffer still holds that
            // view.
            PaintWorld(frame, frame.views.Draw(*camera, framebuffer, width, height));
            drew = true;
        }
    // Without a screen camera nothing has cleared the picture, and the UI would be painted over
    // whatever was left there.
    if (!drew) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (t.active) ResolveTarget(frame);
}

// Binds no framebuffer and sets no viewport, so it must directly follow the Draw whose result it
// is given.
void ScenePass::PaintWorld(RenderFrame& frame, const DrawnView& drawn) {
    bool any = false;
    for (const RenderOverlay& overlay : frame.overlays) any = any || static_cast<bool>(overlay.paintWorld);
    if (!any) return;
    frame.views.ResetState();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Labels are tested against the scene's depth but write none, so geometry can hide them while
    // they do not cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const RenderOverlay& overlay : frame.overlays)
        if (overlay.paintWorld)
            overlay.paintWorld(frame.engine, drawn.view.viewProjection.m, drawn.width, drawn.height);
    frame.views.ResetState();
    // Depth writes must be on again, since glClear leaves the depth buffer alone while they are
    // masked.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void ScenePass::PrepareTarget(const RenderFrame& frame) {
    Target& t = *target_;
    const QualityLevel& quality = frame.quality;
    const int outputWidth = frame.output.width, outputHeight = frame.output.height;
    GLint maxSamples = 0;
    // The limit stays 0 when no antialiasing is asked for, which gives 0 samples. A wish for 8 on
    // a driver that allows 4 gives 4.
    if (quality.msaa > 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(quality.msaa, static_cast<int>(maxSamples));
    // antialiasing is for the sharpest pictures: they are drawn at full size
    const float scale = samples > 0 ? 1.0f : std::clamp(quality.resolutionScale, 0.25f, 1.0f);
    // A scale of 0.5 turns 1280×720 into 640×360. At least one pixel is kept, as an attachment
    // cannot have size zero.
    const int width = std::max(1, static_cast<int>(std::lround(outputWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(outputHeight * scale)));
    // Compares the rounded sizes rather than the scale, so 0.9999 of 1280×720 also counts as full
    // size.
    if (samples == 0 && width == outputWidth && height == outputHeight) {
        // drawn straight into the output: no copy
        if (t.framebuffer) t.Release();
        return;
    }
    // The buffers are kept while size and samples stay the same; only the filter may need
    // changing.
    if (t.framebuffer && t.width == width && t.height == height && t.samples == samples) {
        SetStretch(quality);
        return;
    }
    // Must come before the new values are stored, because it picks the delete call by the old
    // sample count.
    t.Release();
    t.width = width;
    t.height = height;
    t.samples = samples;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    if (samples > 0) {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    } else {
        t.color = PictureTexture(width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // With 0 samples this makes plain storage, so one call serves both kinds. Colour and depth
    // need equal sample counts for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.active = true;
    SetStretch(quality);
}

void ScenePass::SetStretch(const QualityLevel& quality) {
    Target& t = *target_;
    const int filter = quality.sharpStretch ? GL_NEAREST : GL_LINEAR;
    // A multisampled picture is a renderbuffer and has no filter to set.
    if (t.samples > 0 || t.filter == filter) return;
    t.filter = filter;
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void ScenePass::ResolveTarget(const RenderFrame& frame) {
    const Target& t = *target_;
    const unsigned output = frame.output.framebuffer;
    // Scissoring clips both blits and draws, so a rectangle left over from a view would cut the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    if (t.samples > 0) {
        // antialiased samples are resolved by a copy of the same size
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
        // GL resolves samples only between rectangles of equal size, which is why PrepareTarget
        // never scales an antialiased picture.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // stretched by drawing it over the output: a software renderer stretches a copy far slower
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        glViewport(0, 0, frame.output.width, frame.output.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(frame.programs.present.id());
        glActiveTexture(GL_TEXTURE0);
        // Unit 0 is where the present program's uPicture was pointed when it was made.
        glBindTexture(GL_TEXTURE_2D, t.color);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        frame.views.ForgetBindings();
    }
    // The blit left reading and drawing on different framebuffers; this joins them again on the
    // output.
    glBindFramebuffer(GL_FRAMEBUFFER, output);
}

// ---- overlay ----

void OverlayPass::Run(RenderFrame& frame) {
    // Binds the output itself, so it does not depend on what the pass before left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, frame.output.framebuffer);
    glViewport(0, 0, frame.output.width, frame.output.height);
    frame.views.ResetState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Painted in list order, so a later overlay covers an earlier one.
    for (const RenderOverlay& overlay : frame.overlays)
        if (overlay.paintScreen) overlay.paintScreen(frame.engine, frame.output.width, frame.output.height);
    frame.views.ResetState();
}

}  // namespace ls
