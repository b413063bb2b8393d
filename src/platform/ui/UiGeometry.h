#pragma once

// The triangles of images and text, built on the CPU in canvas units: pure functions, so that what a
// canvas shows can be checked without a GPU.

#include <string_view>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiVertex.h"

namespace ls {

class UiFonts;

/// Two triangles covering `rect`, sampling `uv` (atlas texels) from its top-left at the rect's top-left.
void AppendQuad(std::vector<UiVertex>& out, const UiRect& rect, const UiAtlas::Region& uv, Color32 color,
                UiVertexKind kind = UiVertexKind::Picture);

/// How an image's picture is cut and stretched.
struct ImageShape {
    UiAtlas::Region uv;
    float borderTexels = 0;  // kept at each edge; 0 stretches the whole picture
    float borderUnits = 0;   // canvas units those texels take
    FillMethod fill = FillMethod::None;
    float amount = 1;
};

/// The triangles of an image: whole, cut into nine (corners kept, edges and middle stretched), and
/// reduced to its shown part by the fill (a sliced image fills by shrinking, so its ends stay round).
/// Given the atlas the picture lies in, the triangles follow the picture's outline: what shows nothing
/// is left out and what is fully opaque is marked solid (a partly shown radial fill stays whole).
void AppendImage(std::vector<UiVertex>& out, const UiRect& rect, const ImageShape& shape, Color32 color,
                 const UiAtlas* atlas = nullptr);

struct TextStyle {
    float size = 24;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    Color32 color;
    UiVertexKind kind = UiVertexKind::Text;
    Vec2 offset;  // moves every glyph (a shadow)
};

/// The glyph quads of `text` (UTF-8; '\n' starts a new line) aligned in `rect`; a rect of no size
/// aligns around its corner point. Nothing when the fonts are unavailable.
void AppendText(std::vector<UiVertex>& out, std::string_view text, const UiRect& rect, const TextStyle& style,
                UiFonts& fonts);

/// Width of the widest line and height of the lines of `text` at `size`.
Vec2 MeasureText(std::string_view text, float size, FontStyle style, UiFonts& fonts);

}  // namespace ls
