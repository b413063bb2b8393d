/*
 * Turns the render scene's draw lists into OpenGL calls, one frame at a time. Draw brings the
 * scene data up to date, renders the sun's shadow map, then the cameras with a target texture,
 * then the screen cameras (straight into the output, or into a scene target that is resolved onto
 * it), and the overlays last. RenderView handles a single camera: it fills the shared uniform
 * block, collects a list and draws solid surfaces, sky and transparent surfaces in that order.
 * boundProgram_ and boundTexture_ mirror GL's bindings to skip repeated binds, so they must be
 * kept in step with them. The GL work needs a current context; once Release has dropped gpu_, Draw
 * and RenderCameraNow return at once.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderPrograms.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"

namespace ls {

namespace {

// the per-view block of the shaders, laid out as std140 wants it
struct FrameBlock {
    // One matrix and seven four-float vectors, 64 + 7 × 16 = 176 bytes. Keeping every member a
    // multiple of 16 bytes means std140 adds no padding between them.
    float viewProjection[16];
    float cameraPosition[4];
    // Points towards the sun, the reverse of the light's own direction. w is 1 with a sun and 0
    // without.
    float sunDirection[4];
    float sunColor[4];
    float ambientSky[4];
    float ambientGround[4];
    float fogColor[4];
    // Start distance, end distance, 1 or 0 for fog on or off; the fourth value stays 0.
    float fogParams[4];
    float cameraForward[4];
};

void Put(float* out, const Vec3& v, float w) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = w;
}
void Put(float* out, const Color& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// surfaces less smooth than this show no highlight
constexpr float kShinyEnough = 0.3f;

// A software renderer shades what it was given only once it is flushed: handing its threads the work
// every few thousand triangles lets them shade while the next draws are still being set up.
constexpr int kTrianglesPerFlush = 8000;

using shaders::Lighting;

}  // namespace

/// Where screen cameras draw when the picture is scaled or antialiased, before it goes to the output.
/// An antialiased one is drawn at full size and resolved by a copy; a smaller one is a texture, stretched
/// over the output by drawing it.
struct Renderer::SceneTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;  // colour: a multisampled renderbuffer, or a texture
    // samples also tells which kind of object `color` is: above 0 a renderbuffer, at 0 a texture.
    int width = 0, height = 0, samples = 0;
    // Set once the target is fully built and cleared by Release; while false, screen cameras draw
    // into the output itself.
    bool active = false;

    // Works on an empty target too, since GL ignores the name 0 when deleting. `samples` must
    // still be the value the colour was made with, so the reset comes last.
    void Release() {
        glDeleteFramebuffers(1, &framebuffer);
        if (samples > 0)
            glDeleteRenderbuffers(1, &color);
        else
            glDeleteTextures(1, &color);
        glDeleteRenderbuffers(1, &depth);
        *this = SceneTarget();
    }
};

namespace {
// A texture without mipmaps, hence the plain linear minification filter: GL's default filter
// expects mipmaps and would leave the texture incomplete. Clamping keeps the opposite edge from
// bleeding in when the picture is stretched.
unsigned PictureTexture(int width, int height) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
}  // namespace

// Needs a current GL context, as it creates buffers at once. The four lists are one per depth of
// nested views; RenderView takes the one at nesting_.
Renderer::Renderer()
    : gpu_(std::make_unique<GpuResources>()),
      programs_(std::make_unique<RenderPrograms>()),
      sceneTarget_(std::make_unique<SceneTarget>()),
      shadowMap_(std::make_unique<ShadowMap>()),
      lists_(4) {
    skyDome_ = gpu_->Upload(-1, SkyDome());
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &frameBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    // Only reserves the storage; UploadFrame overwrites it for each view.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

Renderer::~Renderer() {
    Release();
}

// A null gpu_ marks the renderer as released, so the second call, from the destructor after
// Detach, does nothing and touches no GL. The first call needs the context to be current.
void Renderer::Release() {
    if (!gpu_) return;
    sceneTarget_->Release();
    shadowMap_->Release();
    gpu_.reset();
    programs_.reset();
    glDeleteBuffers(1, &frameBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void Renderer::Detach(Engine&) {
    // the window's context still exists here; it may not by the time the renderer is destroyed
    Release();
    engine_ = nullptr;
}

// glGetString gives null when it fails, for example without a current context.
std::string Renderer::DeviceName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

// A window shrunk to nothing still counts as 1×1. RenderView relies on this: its clamps up to
// width − 1 and height − 1 need a range that isn't empty.
void Renderer::SetOutput(unsigned framebuffer, int width, int height) {
    output_ = framebuffer;
    outputWidth_ = std::max(1, width);
    outputHeight_ = std::max(1, height);
}

// ---- the frame ----

void Renderer::Draw(Engine& engine) {
    if (!gpu_) return;
    engine_ = &engine;
    // Purging is done on every 600th frame, about every ten seconds at 60 frames a second, rather
    // than on each.
    if (++frames_ % 600 == 0) gpu_->Purge();
    gpu_->SetTrilinear(QualitySettings::current().trilinearFiltering);
    // Comes before the first use of cameras(), sun() and lights(), which return what this call
    // gathers.
    PrepareFrame();
    stats_ = RenderStats();
    unflushedTriangles_ = 0;
    DrawShadowMap();

    // pictures that materials show are drawn before the views that show them
    for (Camera* camera : cameras())
        if (camera->targetTexture) {
            const GpuTarget& target = gpu_->Target(camera->targetTexture);
            RenderView(*camera, target.framebuffer, target.width, target.height, false);
        }

    PrepareSceneTarget(QualitySettings::current());
    const SceneTarget& scene = *sceneTarget_;
    // The scene target is chosen once for all screen cameras, so they share one picture and a
    // later camera can draw over an earlier one.
    const unsigned framebuffer = scene.active ? scene.framebuffer : output_;
    const int width = scene.active ? scene.width : outputWidth_;
    const int height = scene.active ? scene.height : outputHeight_;
    bool drew = false;
    for (Camera* camera : cameras())
        if (!camera->targetTexture) {
            RenderView(*camera, framebuffer, width, height, true);
            drew = true;
        }
    // Without a screen camera nothing else would clear the picture, and the overlays would be
    // painted over leftovers of an earlier frame.
    if (!drew) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (scene.active) ResolveSceneTarget();

    // Screen overlays are painted after the resolve and at the output's own size, so a lowered
    // resolution scale doesn't blur them.
    glBindFramebuffer(GL_FRAMEBUFFER, output_);
    glViewport(0, 0, outputWidth_, outputHeight_);
    ResetState();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const RenderOverlay& overlay : overlays_)
        if (overlay.paintScreen) overlay.paintScreen(engine, outputWidth_, outputHeight_);
    ResetState();
}

// Draws a camera into its target texture outside the usual order. It doesn't call PrepareFrame, so
// it works with the lights, batches and shadow map as they stand. With four lists, a call is
// turned away once three views are already open.
void Renderer::RenderCameraNow(Camera& camera) {
    if (!gpu_ || !camera.targetTexture || nesting_ + 1 >= static_cast<int>(lists_.size())) return;
    // drawn in the middle of another view, perhaps: that view's framebuffer and values come back after
    GLint previousFramebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const CameraView* outer = currentView_;
    const GpuTarget& target = gpu_->Target(camera.targetTexture);
    RenderView(camera, target.framebuffer, target.width, target.height, false);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // RenderView leaves currentView_ null when it ends, and it has overwritten the one uniform
    // buffer all views share. Both must be the outer view's again before that view draws on.
    currentView_ = outer;
    if (outer) UploadFrame(*outer);
}

// Draws one camera into its rectangle of a framebuffer. The order matters: the masks are opened
// before the clear, the uniform block is filled before the first draw, and the state changed for
// one pass is put back for the next.
void Renderer::RenderView(Camera& camera, unsigned framebuffer, int width, int height, bool screen) {
    // the camera's part of the picture, in whole pixels
    const int x = std::clamp(static_cast<int>(std::floor(camera.viewportPosition.x * width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(camera.viewportPosition.y * height)), 0, height - 1);
    // Position rounds down and size rounds to nearest, then the size is cut to what fits. Two
    // halves of a 1919 pixel wide picture become columns 0 to 959 and 959 to 1918: they overlap by
    // one column instead of leaving a gap.
    const int w = std::clamp(static_cast<int>(std::lround(camera.viewportSize.x * width)), 1, width - x);
    const int h = std::clamp(static_cast<int>(std::lround(camera.viewportSize.y * height)), 1, height - y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    // glClear ignores the viewport; only the scissor keeps one camera's clear out of another
    // camera's part of the picture.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    // Clears obey the write masks, so a mask left closed would make the clears below do nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    // The aspect comes from the rounded rectangle, whose height is at least 1, so there is no
    // division by zero.
    const CameraView view = MakeView(camera, static_cast<float>(w) / static_cast<float>(h));
    currentView_ = &view;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The colour is left alone because DrawSky later fills the pixels that no solid
            // surface took.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Keeps the colours already there, so this camera's picture lies on top of what
            // earlier cameras drew.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Each nesting level has its own list, so a view drawn in the middle of another doesn't empty
    // the list the outer one is walking.
    ls::DrawList& list = lists_[nesting_++];
    Collect(view, list);
    UploadFrame(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // meshes wind so that cross(b − a, c − a) faces out; seen through GL's view space that is clockwise
    glFrontFace(invertCulling ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    DrawCalls(list.opaque);
    // Drawn after the solid surfaces, so covered pixels are rejected by the depth test, and before
    // the transparent ones, which have to blend over it.
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky();
    if (!list.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by solid ones but write no depth, so they don't
        // cut each other out where they overlap.
        glDepthMask(GL_FALSE);
        DrawCalls(list.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The list is finished with here, so a camera rendered from an overlay below can reuse this
    // level. currentView_ stays set until the overlays are done, so that such a call can bring
    // this view's values back.
    --nesting_;
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
    if (screen) PaintOverlaysWorld(view, w, h);
    // `view` lives on this call's stack, so the pointer must not outlive it.
    currentView_ = nullptr;
}

// Fills the uniform block that the shaders read for the whole view. The block starts zeroed, so
// without a sun its direction and colour stay 0.
void Renderer::UploadFrame(const CameraView& view) {
    const RenderSettings& s = settings();
    FrameBlock block{};
    std::copy(view.viewProjection.m, view.viewProjection.m + 16, block.viewProjection);
    Put(block.cameraPosition, view.position, 1);
    if (const LightInfo* sunLight = sun()) {
        Put(block.sunDirection, -sunLight->direction, 1);
        Put(block.sunColor, sunLight->color, 1);
    }
    Put(block.ambientSky, s.ambientColor);
    Put(block.ambientGround, s.ambientGroundColor);
    Put(block.fogColor, s.fogColor);
    // the fog closes in where drawing stops (a lower quality's shorter view), so nothing pops out of
    // clear air at the far end
    const float fogEnd = std::min(s.fogEnd, view.cullDistance);
    // The start shrinks in the same proportion as the end. With fog from 120 to 650 and a view cut
    // at 325, it runs from 120 × 325 / 650 = 60 to 325.
    block.fogParams[0] = s.fogEnd > 0 ? s.fogStart * fogEnd / s.fogEnd : 0;
    block.fogParams[1] = fogEnd;
    block.fogParams[2] = s.fog ? 1.0f : 0.0f;
    // the view's −z axis in the world: the third row of the view matrix, turned round
    Put(block.cameraForward, Vec3{-view.view.at(2, 0), -view.view.at(2, 1), -view.view.at(2, 2)}.Normalized(),
        0);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameBuffer_);
}

// Draws a list in the order given, with the blending and depth state the caller has set. For each
// call it picks the cheapest shader variant that shows everything, then sets the uniforms that
// differ per draw.
void Renderer::DrawCalls(const std::vector<DrawCall>& calls) {
    // Batches are merged in world space already, so they need no model or normal transform.
    static const float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::span<const LightInfo> frameLights = lights();
    const bool vertexLit = QualitySettings::current().vertexLighting;
    if (shadowsDrawn_) shadowMap_->Bind();
    // glBindTexture below acts on the active unit, so unit 0 is selected after the shadow map has
    // been bound.
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCall& call : calls) {
        const Material& m = call.material();
        const bool textured = m.texture || m.renderTexture;
        // per-pixel lighting only where it shows: near lights' pools, a shiny surface's highlight
        const bool pixelWork = call.lights.count > 0 || (m.smoothness >= kShinyEnough && call.sunLit);
        // A surface of smoothness 0.2 in sunlight alone is lit per vertex; at 0.5 it is lit per
        // pixel for its highlight. A quality level with vertex lighting overrides that, and unlit
        // materials skip lighting altogether.
        const Lighting lighting = m.unlit                   ? Lighting::None
                                  : vertexLit || !pixelWork ? Lighting::Vertex
                                                            : Lighting::Pixel;
        // A surface outside the shadow box can't be in the map, so it takes the variant without
        // the shadow lookup.
        const bool shadowed =
            shadowsDrawn_ && call.sunLit && call.receiveShadows() && shadowBox_.Reaches(call.bounds());
        const RenderPrograms::Surface& p = programs_->Get(lighting, textured, call.lights.count, shadowed);
        if (boundProgram_ != p.program->id()) {
            boundProgram_ = p.program->id();
            glUseProgram(boundProgram_);
        }

        // Found before the GpuMesh reference is taken below, since this may upload the mesh.
        const int slot = GpuMeshOf(call);
        float emissionFactor = 1;
        if (call.batch) {
            glUniformMatrix4fv(p.model, 1, GL_FALSE, Mat4::Identity().m);
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, kIdentity3);
        } else {
            const RenderItem& item = *call.item;
            // Only renderers drawn on their own have a factor; those whose emission a light drives
            // are kept out of the batches, which stay at 1.
            emissionFactor = item.renderer->emissionFactor;
            glUniformMatrix4fv(p.model, 1, GL_FALSE, item.renderer->transform().localToWorldMatrix().m);
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, item.normalMatrix);
        }
        const GpuMesh& mesh = gpu_->mesh(slot);
        // An empty mesh is neither drawn nor counted.
        if (mesh.indexCount == 0) continue;

        glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(p.emission, m.emission.r * emissionFactor, m.emission.g * emissionFactor,
                    m.emission.b * emissionFactor);
        if (textured) {
            glUniform2f(p.textureScale, m.textureScale.x, m.textureScale.y);
            // A render texture wins when the material has both kinds.
            const unsigned texture =
                m.renderTexture ? gpu_->Target(m.renderTexture).color : gpu_->Texture(m.texture);
            if (boundTexture_ != texture) {
                boundTexture_ = texture;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
        }
        if (lighting == Lighting::Pixel) {
            const float strength = m.smoothness >= kShinyEnough ? m.smoothness * m.smoothness : 0.0f;
            // The highlight's exponent grows from 2 at smoothness 0 to 1024 at 1; at 0.5 it is
            // 2^5.5, about 45, with a strength of 0.25. Below the threshold the strength is 0, so
            // a matte surface lit per pixel for nearby lights gets no highlight.
            glUniform2f(p.shine, std::exp2(1.0f + 9.0f * m.smoothness), strength);
        }
        if (lighting != Lighting::None) {
            glUniform1f(p.sunLit, call.sunLit ? 1.0f : 0.0f);
            // the program's slots past this draw's lights stay black
            float position[4 * kMaxDrawLights] = {}, color[4 * kMaxDrawLights] = {},
                               direction[4 * kMaxDrawLights] = {};
            for (int i = call.lights.count; i < kMaxDrawLights; ++i) color[4 * i + 3] = 1;  // a range, not 0
            for (int i = 0; i < call.lights.count; ++i) {
                // The index refers to this frame's lights, so a list is valid only until they are
                // gathered again.
                const LightInfo& l = frameLights[call.lights.index[i]];
                const float kind = l.kind == LightInfo::Kind::Directional ? 0.0f
                                   : l.kind == LightInfo::Kind::Point     ? 1.0f
                                                                          : 2.0f;
                // The spare fourth values carry the rest of the light: its kind (0 directional, 1
                // point, 2 spot) with the position, its range with the colour, and the cosine of
                // the outer cone angle with the direction.
                Put(position + 4 * i, l.position, kind);
                Put(color + 4 * i, l.color, std::max(l.range, 0.001f));
                Put(direction + 4 * i, l.direction, l.spotCosOuter);
            }
            // Uploads as many slots as the program has, which may be more than this draw's lights;
            // the arrays are filled to kMaxDrawLights, so the extra ones are defined.
            if (p.lights > 0) {
                glUniform4fv(p.lightPosition, p.lights, position);
                glUniform4fv(p.lightColor, p.lights, color);
                glUniform4fv(p.lightDirection, p.lights, direction);
            }
        }
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += mesh.indexCount / 3;
        // The count runs on from view to view within a frame. Three draws of 3000 triangles reach
        // 9000, which flushes and starts again from 0.
        unflushedTriangles_ += mesh.indexCount / 3;
        if (unflushedTriangles_ >= kTrianglesPerFlush) {
            glFlush();
            unflushedTriangles_ = 0;
        }
    }
    // Leaves no mesh's vertex array bound, so a later index buffer binding can't change it.
    glBindVertexArray(0);
}

// Returns the GPU slot of a draw's mesh, uploading first if needed. A batch is compared by
// version: it begins at version 0 with gpuVersion −1, so its first draw uploads. A single renderer
// is compared by the mesh's address.
int Renderer::GpuMeshOf(const DrawCall& call) {
    if (call.batch) {
        StaticBatch& batch = *call.batch;
        if (batch.gpuVersion != batch.version) {
            // Passing the old slot lets a rebuilt batch replace its earlier upload.
            batch.gpuMesh = gpu_->Upload(batch.gpuMesh, batch.mesh);
            batch.gpuVersion = batch.version;
            // the driver has its own copy, and a rebuild starts from the members
            batch.mesh = Mesh();
        }
        return batch.gpuMesh;
    }
    RenderItem& item = *call.item;
    const MeshPtr& mesh = item.renderer->mesh.mesh;
    // a mesh swapped at run time, or a copy freed since: look it up again
    if (item.gpuMeshOf != mesh.get() || gpu_->mesh(item.gpuMesh).source != mesh.get()) {
        item.gpuMesh = gpu_->MeshSlot(mesh);
        item.gpuMeshOf = mesh.get();
    }
    return item.gpuMesh;
}

// Renders the sun's shadow casters before any view is drawn. Each early return leaves
// shadowsDrawn_ false, which makes DrawCalls use the variants without shadows.
void Renderer::DrawShadowMap() {
    const QualityLevel& quality = QualitySettings::current();
    shadowsDrawn_ = false;
    if (!quality.shadows) {
        // Frees the map while the quality level has shadows off; a missing sun or camera only
        // skips the frame and keeps it.
        shadowMap_->Release();
        return;
    }
    // the map covers the near part of the first screen camera's view; pictures for materials share it
    const LightInfo* sunLight = sun();
    const std::span<Camera* const> all = cameras();
    const auto screen = std::find_if(all.begin(), all.end(),
                                     [](const Camera* c) { return !c->targetTexture && !c->orthographic; });
    if (!sunLight || !sunLight->shadows || screen == all.end()) return;
    const Camera& camera = **screen;
    // Uses the output size, not the scaled target's, as scaling hardly changes the proportions.
    // The height is held to at least one pixel.
    const float aspect =
        (outputWidth_ * camera.viewportSize.x) / std::max(outputHeight_ * camera.viewportSize.y, 1.0f);
    const CameraView view = MakeView(camera, aspect);
    // Shadows needn't reach past the point where drawing stops.
    const float distance = std::min(quality.shadowDistance, view.cullDistance);
    const float tanHalfHeight = std::tan(0.5f * camera.fieldOfView * kDegToRad);
    const Vec3 forward{-view.view.at(2, 0), -view.view.at(2, 1), -view.view.at(2, 2)};
    // The tangents are half the view's width and height at distance 1: a 60° field of view at 16:9
    // gives about 0.577 up and 1.026 sideways.
    shadowBox_ = FitShadowBox(view.position, forward, tanHalfHeight * aspect, tanHalfHeight, camera.nearClip,
                              distance, sunLight->direction, quality.shadowMapSize);

    // Casters are culled against the shadow box, not the camera's view: something out of sight can
    // still throw its shadow into the picture.
    CollectCasters(shadowBox_.frustum, camera.cullingMask, shadowCasters_);
    shadowMap_->BeginCasters(shadowBox_, quality.shadowMapSize);
    static const Mat4 kIdentity;
    for (const DrawCall& call : shadowCasters_) {
        const GpuMesh& mesh = gpu_->mesh(GpuMeshOf(call));
        // A batch holds its casters' indices first, so drawing only that many leaves out the
        // members that cast no shadow. The count is kept apart from the batch's mesh, which is
        // emptied after upload.
        if (call.batch)
            shadowMap_->DrawCaster(kIdentity.m, mesh, call.batch->casterIndexCount);
        else
            shadowMap_->DrawCaster(call.item->renderer->transform().localToWorldMatrix().m, mesh,
                                   mesh.indexCount);
        ++stats_.shadowCasters;
    }
    shadowMap_->EndCasters(shadowBox_, 0.8f * distance, distance);
    // The shadow pass binds programs of its own, so the next draw must not take its program for
    // bound already.
    boundProgram_ = 0;
    shadowsDrawn_ = true;
}

void Renderer::DrawSky() {
    const SkyMaterial& sky = settings().skybox;
    boundProgram_ = programs_->sky.id();
    glUseProgram(boundProgram_);
    glUniform3f(programs_->skyTop, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(programs_->skyHorizon, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(programs_->skyGround, sky.ground.r, sky.ground.g, sky.ground.b);
    glUniform1f(programs_->skyExponent, sky.exponent);
    // no disc: both edges at a cosine no direction reaches
    const float outer = sky.sunSize > 0 ? std::cos(sky.sunSize) : 2.0f;
    // The disc is full inside 70% of its radius and ends at the edge. A size of 0.035 gives
    // cosines of about 0.99939 outside and 0.99970 inside; the smaller angle has the larger
    // cosine.
    const float inner = sky.sunSize > 0 ? std::cos(sky.sunSize * 0.7f) : 2.0f;
    glUniform2f(programs_->skySunDisc, outer, inner);
    // behind everything: only where nothing was drawn
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // With culling off, the dome shows from inside whichever way it winds, and invertCulling
    // doesn't affect it.
    glDisable(GL_CULL_FACE);
    const GpuMesh& dome = gpu_->mesh(skyDome_);
    glBindVertexArray(dome.vao);
    glDrawElements(GL_TRIANGLES, dome.indexCount, dome.indexType, nullptr);
    glBindVertexArray(0);
    // Back to the state RenderView set up, which the transparent pass relies on.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Lets overlays paint into the scene with this view's matrix. They are hidden by solid surfaces
// but write no depth themselves. With no such overlay, the state changes are skipped.
void Renderer::PaintOverlaysWorld(const CameraView& view, int width, int height) {
    bool any = false;
    for (const RenderOverlay& overlay : overlays_) any = any || static_cast<bool>(overlay.paintWorld);
    if (!any) return;
    ResetState();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const RenderOverlay& overlay : overlays_)
        if (overlay.paintWorld) overlay.paintWorld(*engine_, view.viewProjection.m, width, height);
    ResetState();
    // ResetState clears bindings only, so the depth mask and blending are put back here by hand.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Clears GL's bindings and the cached names together; after this the next draw binds its program
// and texture afresh. Depth, blend and cull state are left as they are.
void Renderer::ResetState() {
    // an overlay may have bound anything: nothing bound is assumed from here on
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundProgram_ = 0;
    boundTexture_ = 0;
}

// ---- the scaled or antialiased picture ----

void Renderer::PrepareSceneTarget(const QualityLevel& quality) {
    // Ends in one of three ways: no target when the picture needs neither scaling nor
    // antialiasing, the existing one when size and sample count still match, or a new one.
    SceneTarget& t = *sceneTarget_;
    GLint maxSamples = 0;
    if (quality.msaa > 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Limited to what the driver supports. With msaa at 0 the limit isn't queried and both values
    // are 0.
    const int samples = std::min(quality.msaa, static_cast<int>(maxSamples));
    // antialiasing is for the sharpest pictures: they are drawn at full size
    const float scale = samples > 0 ? 1.0f : std::clamp(quality.resolutionScale, 0.25f, 1.0f);
    // An output of 1920×1080 at a scale of 0.75 is drawn at 1440×810.
    const int width = std::max(1, static_cast<int>(std::lround(outputWidth_ * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(outputHeight_ * scale)));
    if (samples == 0 && width == outputWidth_ && height == outputHeight_) {
        // drawn straight into the output: no copy
        if (t.framebuffer) t.Release();
        return;
    }
    if (t.framebuffer && t.width == width && t.height == height && t.samples == samples) return;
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
    // Zero samples give ordinary storage, so one call serves both kinds. Colour and depth must
    // have the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.active = true;
}

void Renderer::ResolveSceneTarget() {
    const SceneTarget& t = *sceneTarget_;
    // The scissor test would cut off both the copy and the stretched drawing.
    glDisable(GL_SCISSOR_TEST);
    if (t.samples > 0) {
        // antialiased samples are resolved by a copy of the same size
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_);
        // GL resolves samples only between rectangles of equal size, which holds because an
        // antialiased target is made at the output's full size.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // stretched by drawing it over the output: a software renderer stretches a copy far slower
        glBindFramebuffer(GL_FRAMEBUFFER, output_);
        glViewport(0, 0, outputWidth_, outputHeight_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(programs_->present.id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t.color);
        // The draw has no vertex data, but a core profile still wants a vertex array bound; the
        // three vertices form a single triangle.
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // The caches follow the bindings made directly above, so later draws don't skip a bind
        // they need.
        boundProgram_ = programs_->present.id();
        boundTexture_ = t.color;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output_);
}

}  // namespace ls
