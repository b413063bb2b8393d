#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace ls {

/// A rectangle on a canvas: lower-left corner and size, in canvas units with y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges count as inside.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// A colour in four bytes, as vertices carry it.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

Color32 ToColor32(const Color& c);
/// Component-wise product, the way a control's state tint darkens its picture.
Color Multiply(const Color& a, const Color& b);

/// How the painter shades a vertex.
enum class UiVertexKind : uint8_t {
    Picture,  // the atlas texel times the colour
    Text,     // a glyph's distance field, edge kept sharp at any size
    SoftText  // a glyph's distance field with a wide, soft edge (shadows)
};

/// What a triangle's texels are known to be.
enum class UiTexels : uint8_t { Any, Opaque, White };

/// One corner of a UI triangle; three in a row make a triangle.
struct UiVertex {
    Vec2 position;  // canvas units (a label in the world: its own units, 1 per font size unit)
    Vec2 uv;        // texels of the UI atlas
    Color32 color;
    UiVertexKind kind = UiVertexKind::Picture;
    /// What the picture holds wherever this triangle samples it. Opaque texels under an opaque colour
    /// hide what lies beneath and need no blending; white ones need no sampling at all.
    UiTexels texels = UiTexels::Any;
    /// On a triangle's first corner: the triangle is another piece of the shape the one before it
    /// belongs to (an image cut in pieces), which it never overlaps.
    bool sameShape = false;
    uint8_t padding = 0;
};

/// The vertices of one UI element while its mesh is rebuilt, as a vertex modifier edits them. Vertex i
/// is corner i of the element's triangle list, so the stream (the triangles, three vertices each) and
/// the vertices are the same list.
class UiVertexList {
  public:
    UiVertexList(std::vector<UiVertex>& vertices, const UiRect& rect) : vertices_(vertices), rect_(rect) {}

    int Count() const { return static_cast<int>(vertices_.size()); }
    /// The triangles in drawing order, read without a copy.
    std::span<const UiVertex> Stream() const { return vertices_; }
    /// Vertex i; one outside 0 to Count() - 1 reads as a default vertex.
    UiVertex Get(int i) const;
    /// Writes vertex i; one outside 0 to Count() - 1 is left alone.
    void Set(int i, const UiVertex& vertex);
    /// Adds a corner after the others (an outline's triangles), three to a triangle.
    void Add(const UiVertex& vertex) { vertices_.push_back(vertex); }
    /// The element's rectangle on its canvas.
    const UiRect& rect() const { return rect_; }

  private:
    std::vector<UiVertex>& vertices_;
    const UiRect& rect_;
};

/// Reshapes the vertices of the UI element on its object each time they are rebuilt: a colour gradient,
/// an outline. The element calls it only when it rebuilds (its looks or its rectangle changed), never
/// per frame for an element that stays as it is. A component that is one calls UiGraphic::SetVerticesDirty
/// on its element when its own settings change, so that the element is rebuilt through it again
/// (UiMeshEffect does this).
class UiVertexModifier {
  public:
    virtual ~UiVertexModifier() = default;
    virtual void ModifyMesh(UiVertexList& vertices) = 0;
};

/// Change stamps of what canvases show. Every change takes the next stamp, so a cache that keeps the
/// stamp it was built from sees at a glance whether anything changed since.
class UiChanges {
  public:
    /// A fresh stamp for an element whose looks or placement changed.
    static uint64_t Next();
    /// The last stamp handed out.
    static uint64_t Latest();
    /// An element was shown, hidden, added or removed: the canvases' element lists are out of date.
    static void MarkHierarchy();
    static uint64_t Hierarchy();
};

}  // namespace ls
