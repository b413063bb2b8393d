#include "platform/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiFonts.h"

namespace ls {

namespace {

UiVertex Corner(float x, float y, float u, float v, Color32 color, UiVertexKind kind) {
    UiVertex vertex;
    vertex.position = {x, y};
    vertex.uv = {u, v};
    vertex.color = color;
    vertex.kind = kind;
    return vertex;
}

/// The atlas texel at a point of `rect`, for pictures stretched over it whole.
Vec2 UvAt(const UiRect& rect, const UiAtlas::Region& uv, Vec2 p) {
    // A rect without width or height maps to the start of that axis instead of dividing by zero.
    float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
    float fy = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height};
}

// Texels come from each point's place in the whole rect, so a partial fill uncovers the picture
// without stretching it.
void AppendTriangle(std::vector<UiVertex>& out, const UiRect& rect, const UiAtlas::Region& uv, Color32 color,
                    Vec2 a, Vec2 b, Vec2 c) {
    for (Vec2 p : {a, b, c}) {
        Vec2 t = UvAt(rect, uv, p);
        out.push_back(Corner(p.x, p.y, t.x, t.y, color, UiVertexKind::Picture));
    }
}

/// How far in from a corner of a region of texels (`right`, `bottom`: which corner) a diagonal cut can go
/// while smooth sampling of the triangle it cuts off reads only clear texels; at most `limit` texels.
int ClearCorner(const UiAtlas& atlas, const UiAtlas::Region& r, bool right, bool bottom, int limit) {
    // a sample at u reads the texels at floor(u − ½) and one after: a texel is read by some sample within
    // `d` of the corner's edge when it lies within d + ½ texel of it (d + 1½ beyond it)
    const float u0 = r.x, u1 = r.x + r.width, v0 = r.y, v1 = r.y + r.height;
    auto reach = [](float from, float to, bool fromEnd, int texel) {
        return fromEnd ? std::max(0.0f, to - (float(texel) + 1.5f))
                       : std::max(0.0f, float(texel) - 0.5f - from);
    };
    const int firstX = right ? int(std::floor(u1 - 0.5f)) + 1 : int(std::floor(u0 - 0.5f));
    const int firstY = bottom ? int(std::floor(v1 - 0.5f)) + 1 : int(std::floor(v0 - 0.5f));
    const int stepX = right ? -1 : 1, stepY = bottom ? -1 : 1;
    int cut = 0;
    for (int c = 1; c <= limit; ++c) {
        for (int i = 0; i <= c + 2; ++i) {
            const int x = firstX + stepX * i;
            const float du = reach(u0, u1, right, x);
            if (du > float(c)) break;
            for (int j = 0; j <= c + 2; ++j) {
                const int y = firstY + stepY * j;
                if (du + reach(v0, v1, bottom, y) > float(c)) break;
                if (atlas.AlphaAt(x, y) != 0) return cut;
            }
        }
        cut = c;
    }
    return cut;
}

/// A convex outline in texels, a few corners at most.
struct Outline {
    Vec2 points[16];
    int count = 0;

    void Add(Vec2 p) {
        if (count > 0 && points[count - 1].x == p.x && points[count - 1].y == p.y) return;
        if (count < 16) points[count++] = p;
    }
    void Close() {
        if (count > 1 && points[count - 1].x == points[0].x && points[count - 1].y == points[0].y) --count;
    }
};

/// The part of a convex outline with `axis` (0: u, 1: v) at least (`keepAbove`) or at most `at`.
Outline Clip(const Outline& in, int axis, float at, bool keepAbove) {
    Outline out;
    auto coord = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepAbove ? coord(p) >= at : coord(p) <= at; };
    for (int i = 0; i < in.count; ++i) {
        const Vec2 a = in.points[i], b = in.points[(i + 1) % in.count];
        if (inside(a)) out.Add(a);
        if (inside(a) != inside(b)) {
            const float t = (at - coord(a)) / (coord(b) - coord(a));
            Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            (axis == 0 ? p.x : p.y) = at;  // exactly on the cut, which the neighbouring piece shares
            out.Add(p);
        }
    }
    out.Close();
    return out;
}

/// The texels smooth sampling reads in a region: first and last column and row.
struct Footprint {
    int x0, x1, y0, y1;
    explicit Footprint(const UiAtlas::Region& r)
        : x0(int(std::floor(r.x - 0.5f))),
          x1(int(std::floor(r.x + r.width - 0.5f)) + 1),
          y0(int(std::floor(r.y - 0.5f))),
          y1(int(std::floor(r.y + r.height - 0.5f)) + 1) {}
};

/// Whether every texel a region samples is opaque and each texel row is one colour (a panel's middle,
/// which may darken from top to bottom).
bool RowsPlain(const UiAtlas& atlas, const UiAtlas::Region& r) {
    const Footprint f(r);
    for (int y = f.y0; y <= f.y1; ++y) {
        const uint8_t* first = atlas.Texel(f.x0, y);
        for (int x = f.x0; x <= f.x1; ++x) {
            const uint8_t* t = atlas.Texel(x, y);
            if (t[3] != 255 || t[0] != first[0] || t[1] != first[1] || t[2] != first[2]) return false;
        }
    }
    return true;
}

/// The colour smooth sampling gives at row `v` of a region whose rows are plain, 0..255 a channel.
Vec3 RowColour(const UiAtlas& atlas, int x, float v) {
    const float at = v - 0.5f, below = std::floor(at), f = at - below;
    const uint8_t* a = atlas.Texel(x, int(below));
    const uint8_t* b = atlas.Texel(x, int(below) + 1);
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
}

/// For a region whose rows are plain: its colours at its top and bottom edges, when the colour between
/// them is their blend within a level of 255 (as a triangle blends its corners' colours); false when not.
bool PlainColours(const UiAtlas& atlas, const UiAtlas::Region& r, Vec3& top, Vec3& bottom) {
    const int x = Footprint(r).x0;
    top = RowColour(atlas, x, r.y);
    bottom = RowColour(atlas, x, r.y + r.height);
    if (r.height <= 0) return true;
    for (int row = int(std::floor(r.y)); row + 0.5f < r.y + r.height; ++row) {
        const float v = row + 0.5f;
        if (v < r.y) continue;
        const Vec3 sampled = RowColour(atlas, x, v);
        const Vec3 blended = top + (bottom - top) * ((v - r.y) / r.height);
        if (std::fabs(sampled.x - blended.x) > 1 || std::fabs(sampled.y - blended.y) > 1 ||
            std::fabs(sampled.z - blended.z) > 1)
            return false;
    }
    return true;
}

/// The tint times a picture colour (0..255 a channel).
Color32 Tinted(Color32 tint, Vec3 c) {
    auto channel = [](uint8_t t, float v) { return static_cast<uint8_t>(std::lround(t * v / 255.0f)); };
    return {channel(tint.r, c.x), channel(tint.g, c.y), channel(tint.b, c.z), tint.a};
}

/// One quad of a picture. With `atlas`, it is made to follow what shows: the texel rows and columns at
/// its edges that show nothing are left out, its corners are cut off diagonally as far as they show
/// nothing (a round button becomes an octagon, a rounded panel's corners are bevelled), and the
/// opaque parts are marked. A plain middle (a panel's, a button's: opaque, one colour a row, changing
/// evenly from top to bottom) is cut out and drawn in its colours from the white texel, so that no shader
/// needs to sample the picture there. A software renderer pays for every pixel covered, drawn or not,
/// and most for sampling the picture.
void AppendPicture(std::vector<UiVertex>& out, const UiRect& rect, const UiAtlas::Region& uv, Color32 color,
                   const UiAtlas* atlas) {
    if (!atlas) return AppendQuad(out, rect, uv, color);
    const UiAtlas::Cover cover = atlas->CoverOf(uv);
    if (cover == UiAtlas::Cover::Clear) return;
    auto mark = [&out](std::size_t first, UiTexels texels) {
        for (std::size_t i = first; i < out.size(); ++i) out[i].texels = texels;
    };
    const UiAtlas::Region white = atlas->White();
    // a plain region in its colours: its top edge's colour at the top corners, its bottom's at the bottom
    auto appendPlain = [&](const UiRect& area, Vec3 top, Vec3 bottom) {
        const std::size_t first = out.size();
        AppendQuad(out, area, white, color);
        for (std::size_t i = first; i < out.size(); ++i) {
            const bool upper = out[i].position.y == area.y + area.height;
            out[i].color = Tinted(color, upper ? top : bottom);
            out[i].texels = UiTexels::White;
        }
    };
    if (cover != UiAtlas::Cover::Partial || uv.width <= 0 || uv.height <= 0) {
        Vec3 top, bottom;
        if (cover != UiAtlas::Cover::Partial && RowsPlain(*atlas, uv) &&
            PlainColours(*atlas, uv, top, bottom))
            return appendPlain(rect, top, bottom);
        const std::size_t first = out.size();
        AppendQuad(out, rect, uv, color);
        mark(first, cover == UiAtlas::Cover::Partial ? UiTexels::Any : UiTexels::Opaque);
        return;
    }
    auto is = [&](UiAtlas::Cover wanted, float x, float y, float w, float h) {
        return atlas->CoverOf({x, y, w, h}) == wanted;
    };
    // texel columns and rows that show nothing, from each edge
    UiAtlas::Region r = uv;
    const UiAtlas::Cover clear = UiAtlas::Cover::Clear;
    while (r.width > 1 && is(clear, r.x, r.y, 1, r.height)) r.x += 1, r.width -= 1;
    while (r.width > 1 && is(clear, r.x + r.width - 1, r.y, 1, r.height)) r.width -= 1;
    while (r.height > 1 && is(clear, r.x, r.y, r.width, 1)) r.y += 1, r.height -= 1;
    while (r.height > 1 && is(clear, r.x, r.y + r.height - 1, r.width, 1)) r.height -= 1;
    // diagonal cuts, each at most half a side so that the outline stays convex
    const int limit = int(std::min(r.width, r.height) / 2);
    const int topLeft = ClearCorner(*atlas, r, false, false, limit);
    const int topRight = ClearCorner(*atlas, r, true, false, limit);
    const int bottomRight = ClearCorner(*atlas, r, true, true, limit);
    const int bottomLeft = ClearCorner(*atlas, r, false, true, limit);
    const float u0 = r.x, u1 = r.x + r.width, v0 = r.y, v1 = r.y + r.height;
    Outline outline;
    outline.Add({u0 + topLeft, v0});
    outline.Add({u1 - topRight, v0});
    outline.Add({u1, v0 + topRight});
    outline.Add({u1, v1 - bottomRight});
    outline.Add({u1 - bottomRight, v1});
    outline.Add({u0 + bottomLeft, v1});
    outline.Add({u0, v1 - bottomLeft});
    outline.Add({u0, v0 + topLeft});
    outline.Close();

    // the plain middle: grown from the centre a texel at a time on each side while it stays plain
    auto plain = [&](float x, float y, float w, float h) { return RowsPlain(*atlas, {x, y, w, h}); };
    UiAtlas::Region inner{std::floor(r.x + r.width / 2), std::floor(r.y + r.height / 2), 1, 1};
    if (r.width < 3 || r.height < 3 || !plain(inner.x, inner.y, 1, 1)) inner = {};
    for (bool grew = inner.width > 0; grew;) {
        grew = false;
        if (inner.x - 1 >= u0 && plain(inner.x - 1, inner.y, inner.width + 1, inner.height))
            inner.x -= 1, inner.width += 1, grew = true;
        if (inner.x + inner.width + 1 <= u1 && plain(inner.x, inner.y, inner.width + 1, inner.height))
            inner.width += 1, grew = true;
        if (inner.y - 1 >= v0 && plain(inner.x, inner.y - 1, inner.width, inner.height + 1))
            inner.y -= 1, inner.height += 1, grew = true;
        if (inner.y + inner.height + 1 <= v1 && plain(inner.x, inner.y, inner.width, inner.height + 1))
            inner.height += 1, grew = true;
    }
    Vec3 innerTop, innerBottom;
    if (inner.width > 0 && !PlainColours(*atlas, inner, innerTop, innerBottom)) inner = {};

    // texels to canvas units: u runs with x, v from the top (y + height) down
    auto vertex = [&](Vec2 t, UiTexels texels) {
        UiVertex v;
        // the region's own edges land exactly on the rectangle's, which its neighbours share
        v.position.x = t.x == uv.x              ? rect.x
                       : t.x == uv.x + uv.width ? rect.x + rect.width
                                                : rect.x + (t.x - uv.x) / uv.width * rect.width;
        v.position.y = t.y == uv.y               ? rect.y + rect.height
                       : t.y == uv.y + uv.height ? rect.y
                                                 : rect.y + rect.height * (1 - (t.y - uv.y) / uv.height);
        v.uv = t;
        v.color = color;
        v.texels = texels;
        return v;
    };
    auto fan = [&](const Outline& o, UiTexels texels) {
        for (int i = 1; i + 1 < o.count; ++i) {
            out.push_back(vertex(o.points[0], texels));
            out.push_back(vertex(o.points[i], texels));
            out.push_back(vertex(o.points[i + 1], texels));
        }
    };
    // a middle worth cutting out: the ring around it costs a few triangles more
    if (inner.width * inner.height * 4 < r.width * r.height) return fan(outline, UiTexels::Any);
    const float i0 = inner.x, i1 = inner.x + inner.width, j0 = inner.y, j1 = inner.y + inner.height;
    if (j0 > v0) fan(Clip(outline, 1, j0, false), UiTexels::Any);  // above the middle (rows from the top)
    if (j1 < v1) fan(Clip(outline, 1, j1, true), UiTexels::Any);   // below
    const Outline band = Clip(Clip(outline, 1, j0, true), 1, j1, false);
    if (i0 > u0) fan(Clip(band, 0, i0, false), UiTexels::Any);  // left of the middle
    if (i1 < u1) fan(Clip(band, 0, i1, true), UiTexels::Any);   // right
    const UiVertex corner0 = vertex({i0, j1}, UiTexels::Any), corner1 = vertex({i1, j0}, UiTexels::Any);
    appendPlain({corner0.position.x, corner0.position.y, corner1.position.x - corner0.position.x,
                 corner1.position.y - corner0.position.y},
                innerTop, innerBottom);
}

void AppendSliced(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color,
                  const UiAtlas* atlas) {
    float bx = std::min(shape.borderUnits, rect.width / 2), by = std::min(shape.borderUnits, rect.height / 2);
    float bu = std::min(shape.borderTexels, shape.uv.width / 2),
          bv = std::min(shape.borderTexels, shape.uv.height / 2);
    const float xs[4] = {rect.x, rect.x + bx, rect.x + rect.width - bx, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + by, rect.y + rect.height - by, rect.y + rect.height};
    const float us[4] = {shape.uv.x, shape.uv.x + bu, shape.uv.x + shape.uv.width - bu,
                         shape.uv.x + shape.uv.width};
    // texel rows run from the top, canvas rows from the bottom
    const float vs[4] = {shape.uv.y + shape.uv.height, shape.uv.y + shape.uv.height - bv, shape.uv.y + bv,
                         shape.uv.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            UiRect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            UiAtlas::Region uv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            AppendPicture(out, cell, uv, color, atlas);
        }
}

void AppendRadial(std::vector<UiVertex>& out, const UiRect& rect, const UiAtlas::Region& uv, float amount,
                  Color32 color) {
    // clockwise from the top, in the rect's own square space: a quarter fill reaches the right middle
    Vec2 c = rect.center();
    float hw = rect.width / 2, hh = rect.height / 2;
    // Finds where a direction from the centre meets the rect's outline, by scaling its larger part
    // to 1 and then stretching by the half sizes. An angle of 45 degrees gives (1, 1), the top
    // right corner.
    auto edge = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float t = 1 / std::max(std::fabs(dx), std::fabs(dy));
        return Vec2{c.x + dx * t * hw, c.y + dy * t * hh};
    };
    float end = amount * 2 * kPi;
    Vec2 previous = edge(0);
    // Corners lie at 45, 135, 225 and 315 degrees, and the fan must turn at each one passed or it
    // would cut it off. For an amount of 0.5 the end is 180 degrees: two triangles reach the
    // corners at 45 and 135, and the last one closes at the bottom middle.
    for (int corner = 0; corner < 4; ++corner) {
        float angle = (corner * 2 + 1) * kPi / 4;
        if (angle >= end) break;
        Vec2 next = edge(angle);
        AppendTriangle(out, rect, uv, color, c, previous, next);
        previous = next;
    }
    AppendTriangle(out, rect, uv, color, c, previous, edge(end));
}

/// Decodes one UTF-8 code point at `i` and moves past it; a broken sequence reads as U+FFFD.
uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For E2 82 AC it leaves 2, and the loop makes 0x82 and then 0x20AC, the euro
    // sign.
    uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it is decoded as a character of
        // its own next time.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// The width is at kGlyphSize; callers multiply it by their own scale.
float LineWidth(std::string_view line, FontStyle style, UiFonts& fonts) {
    float width = 0;
    const UiFonts::Glyph* previous = nullptr;
    for (std::size_t i = 0; i < line.size();) {
        const UiFonts::Glyph& glyph = fonts.GetGlyph(style, NextCodepoint(line, i));
        if (previous) width += fonts.Kerning(style, *previous, glyph);
        width += glyph.advance;
        previous = &glyph;
    }
    return width;
}

// Column and Row rely on the alignments being numbered row by row in threes: a value of 4 gives
// column 1 and row 1, the centre.
int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;  // left, centre, right
}
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;  // upper, middle, lower
}

}  // namespace

void AppendQuad(std::vector<UiVertex>& out, const UiRect& rect, const UiAtlas::Region& uv, Color32 color,
                UiVertexKind kind) {
    float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    UiVertex bl = Corner(x0, y0, u0, vBottom, color, kind), br = Corner(x1, y0, u1, vBottom, color, kind);
    UiVertex tr = Corner(x1, y1, u1, vTop, color, kind), tl = Corner(x0, y1, u0, vTop, color, kind);
    // Both triangles run counter-clockwise with y up and share the diagonal from bottom left to
    // top right.
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

namespace {
void AppendImagePieces(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color,
                       const UiAtlas* atlas);
}  // namespace

void AppendImage(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color,
                 const UiAtlas* atlas) {
    const std::size_t first = out.size();
    AppendImagePieces(out, rect, shape, color, atlas);
    // the pieces of an image lie side by side
    for (std::size_t i = first + 3; i < out.size(); i += 3) out[i].sameShape = true;
}

namespace {
void AppendImagePieces(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color,
                       const UiAtlas* atlas) {
    float amount = shape.fill == FillMethod::None ? 1 : Clamp01(shape.amount);
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0) return;
    bool sliced = shape.borderTexels > 0 && shape.borderUnits > 0;
    UiRect shown = rect;
    UiAtlas::Region uv = shape.uv;
    switch (shape.fill) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            shown.width *= amount;
            if (!sliced) uv.width *= amount;
            break;
        case FillMethod::Vertical:
            shown.height *= amount;
            if (!sliced) {
                uv.y += uv.height * (1 - amount);
                uv.height *= amount;
            }
            break;
        case FillMethod::Radial:
            if (amount < 1) return AppendRadial(out, rect, shape.uv, amount, color);
            sliced = false;
            break;
    }
    if (sliced) {
        AppendSliced(out, shown, shape, color, atlas);
    } else {
        AppendPicture(out, shown, uv, color, atlas);
    }
}
}  // namespace

Vec2 MeasureText(std::string_view text, float size, FontStyle style, UiFonts& fonts) {
    if (!fonts.available() || text.empty()) return {};
    const UiFonts::Metrics& m = fonts.metrics(style);
    float k = size / UiFonts::kGlyphSize;
    float widest = 0;
    int lines = 0;
    for (std::size_t start = 0;; start = text.find('\n', start) + 1) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, LineWidth(text.substr(start, end - start), style, fonts));
        ++lines;
        // Leaving here also keeps the loop's step from adding 1 to npos, which would wrap to 0 and
        // start over. Text ending in a newline still counts an empty last line.
        if (end == text.size()) break;
    }
    // Descent is negative, so subtracting it adds to the height; the line gap counts only between
    // lines.
    float height = (m.ascent - m.descent) + (lines - 1) * (m.ascent - m.descent + m.lineGap);
    return {widest * k, height * k};
}

void AppendText(std::vector<UiVertex>& out, std::string_view text, const UiRect& rect, const TextStyle& style,
                UiFonts& fonts) {
    if (!fonts.available() || text.empty() || style.size <= 0) return;
    const UiFonts::Metrics& m = fonts.metrics(style.fontStyle);
    float k = style.size / UiFonts::kGlyphSize;
    float lineAdvance = (m.ascent - m.descent + m.lineGap) * k;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));

    float top = rect.y + rect.height;
    float baseline = 0;
    switch (Row(style.alignment)) {
        case 0:
            baseline = top - m.ascent * k;
            break;
        // capitals and digits sit centred, as a display's numbers should
        case 1:
            // Half the span between first and last baseline is added, as the first line is the
            // highest: three lines start one line advance above where a single one would sit.
            baseline = rect.center().y + (lines - 1) * lineAdvance / 2 - m.capHeight * k / 2;
            break;
        default:
            // The last line's descent rests on the rect's bottom edge, and the first baseline lies
            // the remaining lines above it.
            baseline = rect.y - m.descent * k + (lines - 1) * lineAdvance;
            break;
    }
    baseline += style.offset.y;

    for (std::size_t start = 0;; start = text.find('\n', start) + 1) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // The width must be known before the pen is placed, as centred and right-aligned lines
        // start from it.
        float width = LineWidth(line, style.fontStyle, fonts) * k;
        float pen = Column(style.alignment) == 0   ? rect.x
                    : Column(style.alignment) == 1 ? rect.center().x - width / 2
                                                   : rect.x + rect.width - width;
        pen += style.offset.x;
        const UiFonts::Glyph* previous = nullptr;
        for (std::size_t i = 0; i < line.size();) {
            const UiFonts::Glyph& glyph = fonts.GetGlyph(style.fontStyle, NextCodepoint(line, i));
            if (previous) pen += fonts.Kerning(style.fontStyle, *previous, glyph) * k;
            if (glyph.region.width > 0) {
                // A quad starts at its bottom left, so the bitmap's height is taken from its top,
                // which is measured up from the baseline.
                UiRect quad{pen + glyph.left * k, baseline + (glyph.top - glyph.region.height) * k,
                            glyph.region.width * k, glyph.region.height * k};
                AppendQuad(out, quad, glyph.region, style.color, style.kind);
            }
            pen += glyph.advance * k;
            previous = &glyph;
        }
        if (end == text.size()) break;
        baseline -= lineAdvance;
    }
}

}  // namespace ls
