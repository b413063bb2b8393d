#include "platform/ui/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiFonts.h"

namespace ls {

namespace {

// 8 bytes of position, 8 of uv, 4 of colour, 1 of kind and 3 of padding. A new field changes the
// sum and stops the build here, as a reminder to adapt the attribute setup in Build.
static_assert(sizeof(UiVertex) == 24, "the screen vertex layout below expects 24 bytes");

/// A label's vertex placed in the world.
struct WorldVertex {
    float x, y, z;
    Vec2 uv;
    Color32 color;
    UiVertexKind kind;
    uint8_t padding[3];
};
// 12 bytes of position, 8 of uv, 4 of colour, 1 of kind and 3 of padding.
static_assert(sizeof(WorldVertex) == 28);

/// A font size unit of a label in the world is a centimetre.
constexpr float kWorldUnitsPerFontUnit = 0.01f;

/// The GL state the painter changes, taken before and put back after.
struct SavedState {
    GLint program, vao, arrayBuffer, activeTexture, texture, sampler, viewport[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha, depthFunc;
    GLboolean blend, depthTest, depthMask, cull, scissor;

    // The active unit is read before unit 0 is selected, because the texture and sampler queries
    // answer for the unit that is active. Unit 0 stays active from here until Restore.
    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }

    // The texture is bound while unit 0 is still active, and only then does the caller's unit come
    // back. In the other order the saved texture would land on the wrong unit.
    void Restore() const {
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, sampler);
        glActiveTexture(activeTexture);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
        glBlendEquationSeparate(blendEqRgb, blendEqAlpha);
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depthTest);
        glDepthMask(depthMask);
        glDepthFunc(depthFunc);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissor);
    }
};

/// Cells per side of the grid that tells, while a canvas's triangles are sorted, where blended ones lie.
constexpr int kOverlapGrid = 64;

/// The runs a canvas is drawn in, in order: plain opaque colour and opaque pictures without blending,
/// then plain translucent colour, translucent pictures, and the rest (text) with the full shading.
enum Run { kFlatOpaqueRun, kSolidRun, kFlatRun, kPictureRun, kFullRun, kRuns };

/// The runs that can draw a triangle, one bit each.
unsigned RunsFor(const UiVertex* t) {
    bool picture = true, opaqueColour = true;
    UiTexels least = UiTexels::White;
    for (int i = 0; i < 3; ++i) {
        picture = picture && t[i].kind == UiVertexKind::Picture;
        opaqueColour = opaqueColour && t[i].color.a == 255;
        least = std::min(least, t[i].texels);
    }
    if (!picture) return 1u << kFullRun;
    unsigned runs = 1u << kPictureRun | 1u << kFullRun;
    if (least == UiTexels::White) runs |= 1u << kFlatRun;
    if (opaqueColour && least != UiTexels::Any) runs |= 1u << kSolidRun;
    if (opaqueColour && least == UiTexels::White) runs |= 1u << kFlatOpaqueRun;
    return runs;
}

// Column-major matrix from canvas units, with the origin at the lower left, to clip space. For a
// width of 1920, x = 0 gives -1, x = 960 gives 960 * 2 / 1920 - 1 = 0, and x = 1920 gives 1.
void Ortho(float width, float height, float* m) {
    std::fill(m, m + 16, 0.0f);
    m[0] = 2 / width;
    m[5] = 2 / height;
    m[10] = -1;
    m[12] = -1;
    m[13] = -1;
    m[15] = 1;
}

}  // namespace

// On the screen nothing is in perspective: the shapes' values go across them flat, which spares a software
// renderer a division at every pixel (GLSL ES has no such choice). Labels in the world keep perspective.
#define LS_UI_INTERPOLATION                    \
    "#if defined(SCREEN) && !defined(GL_ES)\n" \
    "#define INTERPOLATED noperspective\n"     \
    "#else\n"                                  \
    "#define INTERPOLATED\n"                   \
    "#endif\n"

const char* const UiPainter::kVertexShader = LS_UI_INTERPOLATION R"(
uniform mat4 uTransform;
uniform vec2 uAtlasSize;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
INTERPOLATED out vec2 vUv;
INTERPOLATED out vec4 vColor;
flat out float vKind;
void main() {
    vUv = aUv / uAtlasSize;
    vColor = aColor;
    vKind = aKind;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// pictures are premultiplied; glyphs keep a distance field in alpha, sharp (kind 1) or soft (kind 2)
const char* const UiPainter::kFragmentShader = LS_UI_INTERPOLATION R"(
precision mediump float;
uniform sampler2D uAtlas;
INTERPOLATED in vec2 vUv;
INTERPOLATED in vec4 vColor;
flat in float vKind;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uAtlas, vUv);
    if (vKind < 0.5) {
        fragColor = texel * vec4(vColor.rgb * vColor.a, vColor.a);
    } else {
        float d = texel.a;
        bool sharp = vKind < 1.5;
        float width = sharp ? max(fwidth(d) * 0.75, 0.004) : 0.22;
        float edge = sharp ? 0.5 : 0.42;
        float a = smoothstep(edge - width, edge + width, d) * vColor.a;
        fragColor = vec4(vColor.rgb * a, a);
    }
}
)";

// pictures only: the first branch above
const char* const UiPainter::kPictureFragmentShader = LS_UI_INTERPOLATION R"(
precision mediump float;
uniform sampler2D uAtlas;
INTERPOLATED in vec2 vUv;
INTERPOLATED in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uAtlas, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// white texels: the colour alone
const char* const UiPainter::kFlatFragmentShader = LS_UI_INTERPOLATION R"(
precision mediump float;
INTERPOLATED in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// opaque texels under an opaque colour: the colour's alpha is 1, so nothing to premultiply or blend
const char* const UiPainter::kSolidFragmentShader = LS_UI_INTERPOLATION R"(
precision mediump float;
uniform sampler2D uAtlas;
INTERPOLATED in vec2 vUv;
INTERPOLATED in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uAtlas, vUv).rgb * vColor.rgb, 1.0);
}
)";

struct UiPainter::Gl {
    bool ready = false, failed = false;
    // the blended triangles' program, and the solid ones'
    struct Program {
        GlProgram program;
        GLint uTransform = -1, uAtlasSize = -1, uAtlas = -1;
    };
    Program full, picture, solid, flat;
    Program world;  // labels standing in the world, in perspective
    GLuint atlasTexture = 0;
    GLuint screenVao = 0, screenBuffer = 0, worldVao = 0, worldBuffer = 0;
    std::size_t screenCapacity = 0, worldCapacity = 0;  // bytes
    // Version and size of the atlas as last sent to the texture. The size also tells whether the
    // texture's storage still fits.
    uint64_t atlasVersion = 0;
    int atlasWidth = 0, atlasHeight = 0;

    // the screen batch: every canvas's triangles one after the other, each canvas's solid ones first
    struct Range {
        Canvas* canvas;
        Vec2 size;
        int first;
        int counts[kRuns];
    };
    std::vector<Canvas*> canvases, lastCanvases;
    std::vector<Range> ranges;
    std::vector<UiVertex> screenVertices;
    std::vector<UiVertex> runs[kRuns];
    std::vector<uint8_t> laterCells = std::vector<uint8_t>(kOverlapGrid * kOverlapGrid);
    struct Mark {
        int x0, y0, x1, y1;
        uint8_t mark;
    };
    std::vector<Mark> pendingMarks;

    std::vector<Label*> worldLabels;
    // Start values chosen to differ from the real stamps, so that the first PaintWorld collects
    // the labels.
    uint64_t labelsUi = ~0ull, labelsTransform = ~0ull;
    std::vector<WorldVertex> worldVertices;

    bool Build();
    void Free();
    void BindAtlas();
    template <typename V>
    void Upload(GLuint buffer, std::size_t& capacity, const std::vector<V>& vertices);
    void BeginDraw(int width, int height, bool depthTested);
    void UseProgram(const Program& p, const float* transform);
    void AppendCanvas(const std::vector<UiVertex>& vertices, Vec2 size, Range& range);
};

bool UiPainter::Gl::Build() {
    if (ready || failed) return ready;
    const char* version = VersionLine(GlslDialect::Desktop330);
    try {
        auto make = [&](const char* fragment, bool screen) {
            const std::string head = version + std::string(screen ? "#define SCREEN\n" : "");
            return GlProgram(head + kVertexShader, head + fragment);
        };
        full.program = make(kFragmentShader, true);
        picture.program = make(kPictureFragmentShader, true);
        solid.program = make(kSolidFragmentShader, true);
        flat.program = make(kFlatFragmentShader, true);
        world.program = make(kFragmentShader, false);
    } catch (const std::runtime_error& e) {
        failed = true;
        Log::Error("UI ", e.what());
        Log::Error("the UI is not drawn");
        return false;
    }
    for (Program* p : {&full, &picture, &solid, &flat, &world}) {
        p->uTransform = p->program.Uniform("uTransform");
        p->uAtlasSize = p->program.Uniform("uAtlasSize");
        p->uAtlas = p->program.Uniform("uAtlas");
    }

    auto layout = [](GLuint& vao, GLuint& buffer, int positionSize, GLsizei stride, std::size_t uv,
                     std::size_t color, std::size_t kind) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &buffer);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<const void*>(kind));
    };
    layout(screenVao, screenBuffer, 2, sizeof(UiVertex), offsetof(UiVertex, uv), offsetof(UiVertex, color),
           offsetof(UiVertex, kind));
    layout(worldVao, worldBuffer, 3, sizeof(WorldVertex), offsetof(WorldVertex, uv),
           offsetof(WorldVertex, color), offsetof(WorldVertex, kind));

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ready = true;
    return true;
}

void UiPainter::Gl::Free() {
    if (!ready) return;
    for (Program* p : {&full, &picture, &solid, &flat, &world}) p->program = GlProgram();
    glDeleteVertexArrays(1, &screenVao);
    glDeleteVertexArrays(1, &worldVao);
    glDeleteBuffers(1, &screenBuffer);
    glDeleteBuffers(1, &worldBuffer);
    glDeleteTextures(1, &atlasTexture);
    ready = false;
}

// Leaves the atlas texture bound on the active unit in either case, and sends pixels only when the
// atlas version moved on.
void UiPainter::Gl::BindAtlas() {
    const UiAtlas& atlas = UiAtlas::Shared();
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    if (atlas.version() == atlasVersion) return;
    // new glyphs or pictures: the whole atlas goes up again, which happens rarely after the first frames
    GLint alignment, rowLength, unpackBuffer;
    // The upload depends on unpack settings that SavedState does not cover, so they are kept and
    // put back here. With a pixel unpack buffer bound, GL would read the pixel pointer as an
    // offset into that buffer.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // A new size needs new texture storage. At the same size the existing storage is overwritten.
    if (atlas.width() != atlasWidth || atlas.height() != atlasHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas.pixels().data());
        atlasWidth = atlas.width();
        atlasHeight = atlas.height();
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlasWidth, atlasHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        atlas.pixels().data());
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    atlasVersion = atlas.version();
}

// Grows the buffer at least twofold, so that a slowly growing UI does not reallocate each time.
// With 2400 bytes of capacity, a need of 2424 allocates 4800, while a need of 12000 allocates
// exactly that. The allocation carries no data, so the copy below follows in both cases. The
// capacity is in bytes and must belong to the buffer passed with it.
template <typename V>
void UiPainter::Gl::Upload(GLuint buffer, std::size_t& capacity, const std::vector<V>& vertices) {
    std::size_t bytes = vertices.size() * sizeof(V);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void UiPainter::Gl::BeginDraw(int width, int height, bool depthTested) {
    glViewport(0, 0, width, height);
    BindAtlas();
    glBindSampler(0, 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    if (depthTested) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void UiPainter::Gl::UseProgram(const Program& p, const float* transform) {
    glUseProgram(p.program.id());
    glUniform1i(p.uAtlas, 0);
    glUniform2f(p.uAtlasSize, float(atlasWidth), float(atlasHeight));
    glUniformMatrix4fv(p.uTransform, 1, GL_FALSE, transform);
}

// A software renderer pays for every pixel a triangle covers, more for a blended one and more again for
// the text's shading. A canvas is drawn in three runs: opaque pictures without blending, then translucent
// pictures, then the rest (text, and whatever must stay after it) with the full shading, each run in the
// canvas's order. A triangle goes in an earlier run only where nothing of a later run drawn before it
// reaches its place (a coarse grid over the canvas tells), so the picture is the one drawing them all in
// order would give.
void UiPainter::Gl::AppendCanvas(const std::vector<UiVertex>& vertices, Vec2 size, Range& range) {
    std::fill(laterCells.begin(), laterCells.end(), uint8_t{0});
    for (std::vector<UiVertex>& run : runs) run.clear();
    const float cellsPerUnitX = size.x > 0 ? kOverlapGrid / size.x : 0;
    const float cellsPerUnitY = size.y > 0 ? kOverlapGrid / size.y : 0;
    auto cell = [](float at) { return std::clamp(static_cast<int>(std::floor(at)), 0, kOverlapGrid - 1); };
    // a shape's pieces never overlap each other: their marks go on the grid once the shape is done
    pendingMarks.clear();
    auto markPending = [&] {
        for (const Mark& m : pendingMarks)
            for (int y = m.y0; y <= m.y1; ++y)
                for (int x = m.x0; x <= m.x1; ++x) {
                    uint8_t& c = laterCells[y * kOverlapGrid + x];
                    c = std::max(c, m.mark);
                }
        pendingMarks.clear();
    };
    for (std::size_t i = 0; i + 3 <= vertices.size(); i += 3) {
        const UiVertex* t = &vertices[i];
        if (!t[0].sameShape) markPending();
        float minX = t[0].position.x, maxX = minX, minY = t[0].position.y, maxY = minY;
        for (int k = 1; k < 3; ++k) {
            minX = std::min(minX, t[k].position.x), maxX = std::max(maxX, t[k].position.x);
            minY = std::min(minY, t[k].position.y), maxY = std::max(maxY, t[k].position.y);
        }
        const int x0 = cell(minX * cellsPerUnitX), x1 = cell(maxX * cellsPerUnitX);
        const int y0 = cell(minY * cellsPerUnitY), y1 = cell(maxY * cellsPerUnitY);
        // each cell keeps the latest run drawn there so far, plus one
        uint8_t reached = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) reached = std::max(reached, laterCells[y * kOverlapGrid + x]);
        unsigned allowed = RunsFor(t);
        if (reached > 1) allowed &= ~((1u << (reached - 1)) - 1);  // none before the latest run there
        const int run = std::countr_zero(allowed);
        runs[run].insert(runs[run].end(), t, t + 3);
        pendingMarks.push_back({x0, y0, x1, y1, static_cast<uint8_t>(run + 1)});
    }
    for (int k = 0; k < kRuns; ++k) {
        range.counts[k] = static_cast<int>(runs[k].size());
        screenVertices.insert(screenVertices.end(), runs[k].begin(), runs[k].end());
    }
}

UiPainter::UiPainter() : gl_(std::make_unique<Gl>()) {}

UiPainter::~UiPainter() {
    gl_->Free();
}

// Stays true until a paint has tried the shaders.
bool UiPainter::usable() const {
    return !gl_->failed;
}

void UiPainter::PaintScreen(Engine& engine, int widthPx, int heightPx) {
    lastScreen_ = {};
    if (widthPx <= 0 || heightPx <= 0) return;
    Gl& gl = *gl_;
    gl.canvases.clear();
    for (Canvas* canvas : Canvas::All())
        if (canvas->gameObject().engine() == &engine && canvas->isActiveAndEnabled())
            gl.canvases.push_back(canvas);
    // by sorting order, canvases of equal order as they were shown; an insertion sort, which allocates
    // nothing, suits the few canvases there are
    for (std::size_t i = 1; i < gl.canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && gl.canvases[j - 1]->sortingOrder > gl.canvases[j]->sortingOrder; --j)
            std::swap(gl.canvases[j - 1], gl.canvases[j]);

    Vec2 pixels{float(widthPx), float(heightPx)};
    bool changed = gl.canvases != gl.lastCanvases;
    for (Canvas* canvas : gl.canvases) changed |= canvas->RefreshMesh(pixels, UiFonts::Shared());
    if (changed) {
        gl.lastCanvases = gl.canvases;
        gl.screenVertices.clear();
        gl.ranges.clear();
        for (Canvas* canvas : gl.canvases) {
            Gl::Range range{canvas, canvas->layout().size(), static_cast<int>(gl.screenVertices.size()), {}};
            gl.AppendCanvas(canvas->vertices(), range.size, range);
            gl.ranges.push_back(range);
        }
    }
    if (gl.screenVertices.empty() || !gl.Build()) return;

    SavedState saved;
    saved.Save();
    gl.BeginDraw(widthPx, heightPx, false);
    if (changed) gl.Upload(gl.screenBuffer, gl.screenCapacity, gl.screenVertices);
    glBindVertexArray(gl.screenVao);
    float transform[16];
    for (const Gl::Range& range : gl.ranges) {
        Ortho(range.size.x, range.size.y, transform);
        const Gl::Program* programs[kRuns] = {&gl.flat, &gl.solid, &gl.flat, &gl.picture, &gl.full};
        int first = range.first;
        for (int k = 0; k < kRuns; ++k) {
            if (range.counts[k] == 0) continue;
            gl.UseProgram(*programs[k], transform);
            k <= kSolidRun ? glDisable(GL_BLEND) : glEnable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, first, range.counts[k]);
            first += range.counts[k];
            ++lastScreen_.drawCalls;
        }
        lastScreen_.solidVertices += range.counts[kFlatOpaqueRun] + range.counts[kSolidRun];
        lastScreen_.flatVertices += range.counts[kFlatOpaqueRun] + range.counts[kFlatRun];
    }
    saved.Restore();
    lastScreen_.vertices = static_cast<int>(gl.screenVertices.size());
    lastScreen_.uploaded = changed;
}

void UiPainter::PaintWorld(Engine& engine, const float* viewProj16, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0 || !viewProj16) return;
    Gl& gl = *gl_;
    // which labels stand in the world changes only when objects are shown, hidden or moved between parents
    if (gl.labelsUi != UiChanges::Hierarchy() || gl.labelsTransform != Transform::HierarchyStamp()) {
        gl.worldLabels.clear();
        for (Label* label : Label::All())
            if (label->gameObject().engine() == &engine && !label->canvas()) gl.worldLabels.push_back(label);
        gl.labelsUi = UiChanges::Hierarchy();
        gl.labelsTransform = Transform::HierarchyStamp();
    }
    gl.worldVertices.clear();
    for (Label* label : gl.worldLabels) {
        if (!label->isActiveAndEnabled()) continue;
        label->UpdateVertices({});
        const Transform& t = label->transform();
        Vec3 origin = t.position();
        Vec3 right = t.TransformPoint({kWorldUnitsPerFontUnit, 0, 0}) - origin;
        Vec3 up = t.TransformPoint({0, kWorldUnitsPerFontUnit, 0}) - origin;
        for (const UiVertex& v : label->vertices()) {
            Vec3 p = origin + right * v.position.x + up * v.position.y;
            gl.worldVertices.push_back({p.x, p.y, p.z, v.uv, v.color, v.kind, {}});
        }
    }
    if (gl.worldVertices.empty() || !gl.Build()) return;

    SavedState saved;
    saved.Save();
    gl.BeginDraw(widthPx, heightPx, true);
    gl.Upload(gl.worldBuffer, gl.worldCapacity, gl.worldVertices);
    glBindVertexArray(gl.worldVao);
    gl.UseProgram(gl.world, viewProj16);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(gl.worldVertices.size()));
    saved.Restore();
}

}  // namespace ls
