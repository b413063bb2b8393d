/*
 * Turns meshes, textures and render textures into GL objects on first request and finds them again
 * by the address of their source. Mesh and texture entries share ownership of the source, which
 * keeps that address from being reused while the entry exists; target entries only watch theirs.
 * Purge drops what nobody outside uses any more, and the destructor frees the rest. Uploads go
 * through one scratch buffer, staging_, whose contents last only until the next fill. The GL
 * context must be current for the constructor and destructor too.
 */
#include "platform/render/GpuResources.h"

#include <epoxy/gl.h>

#include <cstring>

namespace ls {

namespace {

// the vertex layout of every mesh: position, normal, colour (bytes), texture coordinates; the second
// texture coordinates, where there are any, come from a buffer of their own
constexpr GLuint kUv2Attribute = 4;
struct Vertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};
// The struct is uploaded byte for byte and its size is the stride: 12 + 12 + 4 + 8 bytes, with no
// padding.
static_assert(sizeof(Vertex) == 36);

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
uint8_t ToByte(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

// Makes the 1×1 white picture that Texture() hands out when it has nothing usable to upload. The
// filter has to be set because GL's default minifying filter expects mipmaps, and this picture has
// none.
GpuResources::GpuResources() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuResources::~GpuResources() {
    for (GpuMesh& m : meshes_) Free(m);
    for (auto& [texture, entry] : textures_) glDeleteTextures(1, &entry.id);
    for (auto& [texture, target] : targets_) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    glDeleteTextures(1, &white_);
}

// Uploads a mesh the first time it is asked for; later calls return the same slot without looking
// at the mesh's data again.
int GpuResources::MeshSlot(const MeshPtr& mesh) {
    if (auto it = meshSlots_.find(mesh.get()); it != meshSlots_.end()) return it->second;
    const int slot = Upload(-1, *mesh);
    meshes_[slot].source = mesh.get();
    meshes_[slot].keep = mesh;
    meshSlots_[mesh.get()] = slot;
    return slot;
}

// A negative slot asks for a new one, taken from those Purge emptied before the list grows; any
// other slot is refilled in place. A slot got directly from here has no `keep`, so Purge leaves it
// alone.
int GpuResources::Upload(int slot, const Mesh& mesh) {
    if (slot < 0) {
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slot = static_cast<int>(meshes_.size());
            meshes_.emplace_back();
        }
    }
    Fill(meshes_[slot], mesh);
    return slot;
}

void GpuResources::Fill(GpuMesh& gpu, const Mesh& mesh) {
    // The attribute layout and the index buffer binding are stored in the vertex array, so they
    // are set up once. A refill binds only the vertex buffer again, since GL_ARRAY_BUFFER is not
    // part of that state.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        // Normalised, so a byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              (void*)offsetof(Vertex, color));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    } else {
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    const std::size_t count = mesh.positions.size();
    staging_.resize(count * sizeof(Vertex));
    auto* out = reinterpret_cast<Vertex*>(staging_.data());
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& v = out[i];
        const Vec3& p = mesh.positions[i];
        // The position count decides the vertex count; shorter or empty attribute lists are filled
        // up with defaults.
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::Up();
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        v = Vertex{{p.x, p.y, p.z},
                   {n.x, n.y, n.z},
                   {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
                   {uv.x, uv.y}};
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(), GL_STATIC_DRAW);
    // Must follow the vertex upload: it overwrites staging_ and may leave another buffer bound to
    // GL_ARRAY_BUFFER.
    FillUvs2(gpu, mesh);
    // 16-bit indices where they fit: half the index traffic
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    // With 65535 vertices the highest index is 65534, so the value 0xFFFF is never used as a short
    // index.
    if (count <= 0xFFFF) {
        staging_.resize(mesh.indices.size() * sizeof(uint16_t));
        auto* idx = reinterpret_cast<uint16_t*>(staging_.data());
        // An index past the last vertex becomes 0, so the GPU never reads beyond the buffer: with
        // 4 vertices, index 7 turns into 0.
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            idx[i] = static_cast<uint16_t>(mesh.indices[i] < count ? mesh.indices[i] : 0);
        gpu.indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(),
                     GL_STATIC_DRAW);
    } else {
        staging_.resize(mesh.indices.size() * sizeof(uint32_t));
        auto* idx = reinterpret_cast<uint32_t*>(staging_.data());
        for (std::size_t i = 0; i < mesh.indices.size(); ++i)
            idx[i] = mesh.indices[i] < count ? mesh.indices[i] : 0;
        gpu.indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(),
                     GL_STATIC_DRAW);
    }
    // Unbound so that a later index buffer binding elsewhere does not change this mesh's vertex
    // array.
    glBindVertexArray(0);
}

// with the mesh's vertex array bound
void GpuResources::FillUvs2(GpuMesh& gpu, const Mesh& mesh) {
    if (mesh.uvs2.empty()) {
        if (!gpu.uv2Buffer) return;
        // a rebuilt batch that no longer has them
        glDisableVertexAttribArray(kUv2Attribute);
        glDeleteBuffers(1, &gpu.uv2Buffer);
        gpu.uv2Buffer = 0;
        return;
    }
    // Sized by the positions, not by uvs2: 4 positions with 3 pairs still upload 4 pairs, the last
    // a default one.
    const std::size_t count = mesh.positions.size();
    staging_.resize(count * sizeof(Vec2));
    auto* out = reinterpret_cast<float*>(staging_.data());
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 uv = i < mesh.uvs2.size() ? mesh.uvs2[i] : Vec2{};
        out[2 * i] = uv.x;
        out[2 * i + 1] = uv.y;
    }
    if (!gpu.uv2Buffer) glGenBuffers(1, &gpu.uv2Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.uv2Buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size()), staging_.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kUv2Attribute);
    // Records the buffer bound at this moment, so uv2Buffer has to be bound first.
    glVertexAttribPointer(kUv2Attribute, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
}

void GpuResources::Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    if (gpu.uv2Buffer) glDeleteBuffers(1, &gpu.uv2Buffer);
    // The reset also releases the shared mesh, and its zero vao makes the next Fill create
    // everything anew.
    gpu = GpuMesh();
}

// A null texture, an empty size or too few bytes (a 2×2 picture needs 16) gives the white picture.
// Otherwise the pixels are uploaded once, and later changes to them are not noticed.
unsigned GpuResources::Texture(const TexturePtr& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<std::size_t>(texture->width) * texture->height * 4)
        return white_;
    if (auto it = textures_.find(texture.get()); it != textures_.end()) return it->second.id;
    // rows from the top in memory, from the bottom in GL: turned over so v = 0 is the picture's foot
    const std::size_t row = static_cast<std::size_t>(texture->width) * 4;
    staging_.resize(row * texture->height);
    for (int y = 0; y < texture->height; ++y)
        std::memcpy(staging_.data() + row * (texture->height - 1 - y), texture->rgba.data() + row * y, row);
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 staging_.data());
    const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (texture->mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(texture->mipmaps));
    // Remembers whether mipmaps were built, which tells SetTrilinear which textures it may switch.
    textures_[texture.get()] = TextureEntry{id, texture, texture->mipmaps};
    return id;
}

// A texture without mipmaps must not get a mipmap filter: GL would treat it as incomplete.
// Trilinear blends the two nearest levels, the other filter picks one.
int GpuResources::MinFilter(bool mipmaps) const {
    if (!mipmaps) return GL_NEAREST;
    return trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Switches the textures already uploaded; later ones get the setting through MinFilter.
void GpuResources::SetTrilinear(bool trilinear) {
    if (trilinear == trilinear_) return;
    trilinear_ = trilinear;
    for (auto& [texture, entry] : textures_) {
        if (!entry.mipmaps) continue;
        glBindTexture(GL_TEXTURE_2D, entry.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(true));
    }
}

const GpuTarget& GpuResources::Target(const RenderTexturePtr& texture) {
    GpuTarget& t = targets_[texture.get()];
    // A new entry has an expired owner and is therefore built. The owner check also catches a new
    // render texture at the address of a destroyed one, whose version could happen to match.
    if (t.version == texture->version() && !t.owner.expired()) return t;
    if (t.framebuffer) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    t = GpuTarget();
    t.owner = texture;
    t.version = texture->version();
    t.width = std::max(1, texture->width());
    t.height = std::max(1, texture->height());
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // made in the middle of a view (a material shows a picture no camera has drawn yet): the view's
    // own framebuffer is bound again afterwards
    GLint drawing = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (texture->depthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              texture->depthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // until a camera draws into it, the picture is clear rather than whatever the memory held
    GLboolean mask[4];
    // glClear obeys the colour mask and the scissor box, so both are lifted for the clear and then
    // put back as the interrupted view had them.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
    return t;
}

void GpuResources::Purge() {
    for (int slot = 0; slot < static_cast<int>(meshes_.size()); ++slot) {
        GpuMesh& m = meshes_[slot];
        // A count of 1 means that only this cache still holds the mesh. Slots already emptied have
        // no `keep`, so none enters freeSlots_ twice.
        if (!m.keep || m.keep.use_count() > 1) continue;
        // Has to come before Free, which wipes `source`.
        meshSlots_.erase(m.source);
        Free(m);
        freeSlots_.push_back(slot);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.keep.use_count() > 1) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        // Targets hold no share of their owner, so they ask whether it is gone instead of
        // counting.
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteFramebuffers(1, &it->second.framebuffer);
        glDeleteTextures(1, &it->second.color);
        glDeleteRenderbuffers(1, &it->second.depth);
        it = targets_.erase(it);
    }
}

}  // namespace ls
