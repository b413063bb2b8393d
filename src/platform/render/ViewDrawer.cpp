#include "platform/render/ViewDrawer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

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
    float viewProjection[16];
    float cameraPosition[4];
    float sunDirection[4];
    float sunColor[4];
    float ambientSky[4];
    float ambientGround[4];
    float fogColor[4];
    float fogParams[4];
    float cameraForward[4];
};

void Put(float* out, const Vec3& v, float w) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = w;
}
void Put(float* out, const Color& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// meshes wind so that cross(b − a, c − a) faces out; seen through GL's view space that is clockwise, and
// the other way round in a mirrored view
void FaceFront(const CameraView& view) {
    glFrontFace(view.invertCulling ? GL_CCW : GL_CW);
}

// the scale along one of a placement's axes
float ColumnLength(const Mat4& m, int column) {
    const float* c = m.m + 4 * column;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// surfaces less smooth than this show no highlight
constexpr float kShinyEnough = 0.3f;

// A software renderer shades what it was given only once it is flushed: handing its threads the work
// every few thousand triangles lets them shade while the next draws are still being set up.
constexpr int kTrianglesPerFlush = 8000;

using shaders::Lighting;

}  // namespace

ViewDrawer::ViewDrawer(RenderScene& scene, GpuResources& gpu, RenderPrograms& programs, RenderStats& stats)
    : scene_(scene), gpu_(gpu), programs_(programs), stats_(stats), lists_(4) {
    skyDome_ = gpu_.Upload(-1, SkyDome());
    glGenBuffers(1, &frameBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

ViewDrawer::~ViewDrawer() {
    Release();
}

void ViewDrawer::Release() {
    if (frameBuffer_) glDeleteBuffers(1, &frameBuffer_);
    frameBuffer_ = 0;
}

void ViewDrawer::BeginFrame() {
    shadowMap_ = nullptr;
    unflushedTriangles_ = 0;
}

void ViewDrawer::UseShadows(const ShadowMap& map, const ShadowBox& box) {
    shadowMap_ = &map;
    shadowBox_ = box;
    // the map was drawn with a program of its own
    ForgetBindings();
}

DrawnView ViewDrawer::Draw(const Camera& camera, unsigned framebuffer, int width, int height) {
    // the camera's part of the picture, in whole pixels
    const int x = std::clamp(static_cast<int>(std::floor(camera.viewportPosition.x * width)), 0, width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(camera.viewportPosition.y * height)), 0, height - 1);
    const int w = std::clamp(static_cast<int>(std::lround(camera.viewportSize.x * width)), 1, width - x);
    const int h = std::clamp(static_cast<int>(std::lround(camera.viewportSize.y * height)), 1, height - y);
    const CameraView view = scene_.MakeView(camera, static_cast<float>(w) / static_cast<float>(h));
    DrawList& list = lists_[nesting_++];
    scene_.Collect(view, list);
    // what the drawn renderers' observers draw first (a mirror's reflection) is done before this view
    // binds its target
    if (!list.observed.empty()) scene_.NotifyWillRender(list, camera, view);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    currentView_ = &view;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    UploadFrame(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    FaceFront(view);
    glDisable(GL_BLEND);
    DrawCalls(list.opaque);
    if (camera.clearFlags == CameraClearFlags::Skybox)
        DrawSky(camera.skyMaterial() ? *camera.skyMaterial() : scene_.settings().skybox);
    if (!list.transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawCalls(list.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    --nesting_;
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
    currentView_ = nullptr;
    return DrawnView{view, w, h};
}

void ViewDrawer::DrawNow(const Camera& camera) {
    if (!camera.targetTexture || nesting_ + 1 >= static_cast<int>(lists_.size())) return;
    // drawn in the middle of another view, perhaps: that view's framebuffer and values come back after
    GLint previousFramebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const CameraView* outer = currentView_;
    const GpuTarget& target = gpu_.Target(camera.targetTexture);
    const RenderTexture* outerTarget = drawingInto_;
    drawingInto_ = camera.targetTexture.get();
    Draw(camera, target.framebuffer, target.width, target.height);
    drawingInto_ = outerTarget;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    currentView_ = outer;
    if (outer) {
        UploadFrame(*outer);
        FaceFront(*outer);
    }
}

void ViewDrawer::UploadFrame(const CameraView& view) {
    const RenderSettings& s = scene_.settings();
    FrameBlock block{};
    std::copy(view.viewProjection.m, view.viewProjection.m + 16, block.viewProjection);
    Put(block.cameraPosition, view.position, 1);
    if (const LightInfo* sunLight = scene_.sun()) {
        Put(block.sunDirection, -sunLight->direction, 1);
        Put(block.sunColor, sunLight->color, 1);
    }
    Put(block.ambientSky, s.ambientColor);
    Put(block.ambientGround, s.ambientGroundColor);
    Put(block.fogColor, s.fogColor);
    // the fog closes in where drawing stops (a lower quality's shorter view), so nothing pops out of
    // clear air at the far end
    const float fogEnd = std::min(s.fogEnd, view.cullDistance);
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

void ViewDrawer::DrawCalls(const std::vector<DrawCall>& calls) {
    static const float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::span<const LightInfo> frameLights = scene_.lights();
    const bool vertexLit = QualitySettings::current().vertexLighting;
    if (shadowMap_) shadowMap_->Bind();
    glActiveTexture(GL_TEXTURE0);
    for (const DrawCall& call : calls) {
        const Material& m = call.material();
        const GpuMesh& mesh = MeshOf(call);
        shaders::SurfaceVariant variant;
        variant.textured = m.texture || m.renderTexture;
        // per-pixel lighting only where it shows: near lights' pools, a shiny surface's highlight
        const bool pixelWork = call.lights.count > 0 || (m.smoothness >= kShinyEnough && call.sunLit);
        variant.lighting = m.unlit                   ? Lighting::None
                           : vertexLit || !pixelWork ? Lighting::Vertex
                                                     : Lighting::Pixel;
        variant.lights = call.lights.count;
        variant.shadowed =
            shadowMap_ && call.sunLit && call.receiveShadows() && shadowBox_.Reaches(call.bounds());
        // a light map only where the mesh says where it lies
        Vec2 lightMapScale, lightMapOffset;
        const TexturePtr* lightMap = scene_.LightMapOf(call, lightMapScale, lightMapOffset);
        variant.lightMapped = variant.lighting != Lighting::None && lightMap && mesh.hasUvs2();
        // lit per vertex, a light-mapped surface reads its map at the vertices; otherwise at its pixels
        variant.lightMapAtVertices = vertexLit;
        // a reflection where one was rendered, and not into the picture it reads
        variant.reflective = m.shader == Material::Shader::Reflective && m.reflectionTexture &&
                             m.reflectionTexture.get() != drawingInto_;
        const RenderPrograms::Surface& p = programs_.Get(variant);
        if (boundProgram_ != p.program->id()) {
            boundProgram_ = p.program->id();
            glUseProgram(boundProgram_);
        }

        float emissionFactor = 1;
        if (call.batch) {
            glUniformMatrix4fv(p.model, 1, GL_FALSE, Mat4::Identity().m);
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, kIdentity3);
        } else {
            const RenderItem& item = *call.item;
            emissionFactor = item.renderer->emissionFactor;
            glUniformMatrix4fv(p.model, 1, GL_FALSE, item.renderer->transform().localToWorldMatrix().m);
            glUniformMatrix3fv(p.normal, 1, GL_FALSE, item.normalMatrix);
        }
        if (mesh.indexCount == 0) continue;

        glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(p.emission, m.emission.r * emissionFactor, m.emission.g * emissionFactor,
                    m.emission.b * emissionFactor);
        if (variant.lightMapped) {
            glUniform4f(p.lightMapPlacement, lightMapScale.x, lightMapScale.y, lightMapOffset.x,
                        lightMapOffset.y);
            const unsigned map = gpu_.Texture(*lightMap);
            if (boundLightMap_ != map) {
                boundLightMap_ = map;
                glActiveTexture(GL_TEXTURE2);
                glBindTexture(GL_TEXTURE_2D, map);
                glActiveTexture(GL_TEXTURE0);
                // a map uploaded just now was bound to unit 0 on the way
                boundTexture_ = 0;
            }
        }
        if (variant.reflective) {
            glUniformMatrix4fv(p.projMatrix, 1, GL_FALSE, m.projMatrix.m);
            const Mat4& model = call.item->renderer->transform().localToWorldMatrix();
            glUniform3f(p.objectScale, ColumnLength(model, 0), ColumnLength(model, 1),
                        ColumnLength(model, 2));
            glUniform1f(p.reflectionStrength, m.reflectionStrength);
            const unsigned picture = gpu_.Target(m.reflectionTexture).color;
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, picture);
            glActiveTexture(GL_TEXTURE0);
            // storage made just now was bound to unit 0 on the way
            boundTexture_ = 0;
        }
        if (variant.textured) {
            glUniform2f(p.textureScale, m.textureScale.x, m.textureScale.y);
            const unsigned texture =
                m.renderTexture ? gpu_.Target(m.renderTexture).color : gpu_.Texture(m.texture);
            if (boundTexture_ != texture) {
                boundTexture_ = texture;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
        }
        if (variant.lighting == Lighting::Pixel) {
            const float strength = m.smoothness >= kShinyEnough ? m.smoothness * m.smoothness : 0.0f;
            glUniform2f(p.shine, std::exp2(1.0f + 9.0f * m.smoothness), strength);
        }
        if (variant.lighting != Lighting::None) {
            glUniform1f(p.sunLit, call.sunLit ? 1.0f : 0.0f);
            // the program's slots past this draw's lights stay black
            float position[4 * kMaxDrawLights] = {}, color[4 * kMaxDrawLights] = {},
                               direction[4 * kMaxDrawLights] = {};
            for (int i = call.lights.count; i < kMaxDrawLights; ++i) color[4 * i + 3] = 1;  // a range, not 0
            for (int i = 0; i < call.lights.count; ++i) {
                const LightInfo& l = frameLights[call.lights.index[i]];
                const float kind = l.kind == LightInfo::Kind::Directional ? 0.0f
                                   : l.kind == LightInfo::Kind::Point     ? 1.0f
                                                                          : 2.0f;
                Put(position + 4 * i, l.position, kind);
                Put(color + 4 * i, l.color, std::max(l.range, 0.001f));
                Put(direction + 4 * i, l.direction, l.spotCosOuter);
            }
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
        unflushedTriangles_ += mesh.indexCount / 3;
        if (unflushedTriangles_ >= kTrianglesPerFlush) {
            glFlush();
            unflushedTriangles_ = 0;
        }
    }
    glBindVertexArray(0);
}

const GpuMesh& ViewDrawer::MeshOf(const DrawCall& call) {
    if (call.batch) {
        StaticBatch& batch = *call.batch;
        if (batch.gpuVersion != batch.version) {
            batch.gpuMesh = gpu_.Upload(batch.gpuMesh, batch.mesh);
            batch.gpuVersion = batch.version;
            // the driver has its own copy, and a rebuild starts from the members
            batch.mesh = Mesh();
        }
        return gpu_.mesh(batch.gpuMesh);
    }
    RenderItem& item = *call.item;
    const MeshPtr& mesh = item.renderer->mesh.mesh;
    // a mesh swapped at run time, or a copy freed since: look it up again
    if (item.gpuMeshOf != mesh.get() || gpu_.mesh(item.gpuMesh).source != mesh.get()) {
        item.gpuMesh = gpu_.MeshSlot(mesh);
        item.gpuMeshOf = mesh.get();
    }
    return gpu_.mesh(item.gpuMesh);
}

void ViewDrawer::DrawSky(const SkyMaterial& sky) {
    boundProgram_ = programs_.sky.id();
    glUseProgram(boundProgram_);
    glUniform3f(programs_.skyTop, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(programs_.skyHorizon, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(programs_.skyGround, sky.ground.r, sky.ground.g, sky.ground.b);
    glUniform1f(programs_.skyExponent, sky.exponent);
    // no disc: both edges at a cosine no direction reaches
    const float outer = sky.sunSize > 0 ? std::cos(sky.sunSize) : 2.0f;
    const float inner = sky.sunSize > 0 ? std::cos(sky.sunSize * 0.7f) : 2.0f;
    glUniform2f(programs_.skySunDisc, outer, inner);
    // behind everything: only where nothing was drawn
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const GpuMesh& dome = gpu_.mesh(skyDome_);
    glBindVertexArray(dome.vao);
    glDrawElements(GL_TRIANGLES, dome.indexCount, dome.indexType, nullptr);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void ViewDrawer::ResetState() {
    // an overlay may have bound anything: nothing bound is assumed from here on
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ForgetBindings();
}

void ViewDrawer::ForgetBindings() {
    boundProgram_ = 0;
    boundTexture_ = 0;
    boundLightMap_ = 0;
}

}  // namespace ls
