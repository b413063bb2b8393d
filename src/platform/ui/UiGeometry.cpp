/*
 * Turns images and text into vertex lists of separate triangles. Images become one quad, up to
 * nine quads or a fan around the centre, depending on their borders and fill; text becomes one
 * quad for each glyph that has a bitmap. Canvas y runs upwards while atlas rows run downwards, so
 * each path flips the vertical texel coordinate. Text is measured at the stored glyph height and
 * scaled afterwards, and measuring and drawing share the same line splitting and kerning so that
 * their widths agree.
 */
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

void AppendSliced(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color) {
    // Borders are capped at half the rect so that opposite corners meet rather than overlap: a
    // border of 20 in a rect 30 wide becomes 15, and the middle column has no width and is skipped
    // below. The texel borders are capped separately, so the corners are then squeezed, not
    // cropped.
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
            // The vertical texel positions fall as the rows rise, so the next entry is the cell's
            // top edge and the difference is a positive height.
            UiAtlas::Region uv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            AppendQuad(out, cell, uv, color);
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

void AppendImage(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color) {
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
            // A sliced image keeps its whole texel region, because AppendSliced fits the borders
            // into the narrower rect itself.
            if (!sliced) uv.width *= amount;
            break;
        case FillMethod::Vertical:
            shown.height *= amount;
            if (!sliced) {
                // The fill rises from the bottom, so the upper texel rows are dropped: with a
                // height of 80 and an amount of 0.25 the region starts 60 rows lower and is 20
                // high.
                uv.y += uv.height * (1 - amount);
                uv.height *= amount;
            }
            break;
        case FillMethod::Radial:
            if (amount < 1) return AppendRadial(out, rect, shape.uv, amount, color);
            // A full radial fill is stretched whole like a partial one, so borders do not suddenly
            // appear when it completes.
            sliced = false;
            break;
    }
    if (sliced) {
        AppendSliced(out, shown, shape, color);
    } else {
        AppendQuad(out, shown, uv, color);
    }
}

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
