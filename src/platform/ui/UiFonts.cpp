/*
 * Loads two TrueType faces with stb_truetype and turns code points into distance fields packed in
 * the atlas. Each face caches its glyphs on first request, with metrics and advances at the stored
 * glyph height, so users scale them to their text size. The regular face is the one everything
 * depends on: without it the look-ups return empty results.
 */
#include "platform/ui/UiFonts.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace ls {

namespace {
constexpr int kSdfPadding = 6;
constexpr unsigned char kOnEdge = 128;
// One pixel changes the stored value by 128 / 6, about 21.3, so it falls from 128 on the outline
// to 0 at six pixels outside, just where the padding ends.
constexpr float kDistanceScale = float(kOnEdge) / kSdfPadding;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

struct UiFonts::Face {
    // The font info points into these bytes, so they must stay unchanged as long as the face is
    // used.
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float scale = 1;
    Metrics metrics;
    std::unordered_map<uint32_t, Glyph> glyphs;

    bool Load(const std::filesystem::path& path) {
        data = ReadFile(path);
        if (data.empty() || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
            !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
            return false;
        scale = stbtt_ScaleForPixelHeight(&info, kGlyphSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // Cap height starts as 0.7 of the ascent and is replaced by the top of the 'H' when the
        // face has one.
        metrics = {ascent * scale, descent * scale, gap * scale, ascent * scale * 0.7f};
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)) metrics.capHeight = y1 * scale;
        return true;
    }
};

UiFonts::UiFonts(const std::filesystem::path& directory, UiAtlas& atlas) : atlas_(atlas) {
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        if (face->Load(directory / files[i])) faces_[i] = std::move(face);
    }
    if (!faces_[0]) {
        Log::Error("font ", (directory / files[0]).string(),
                   " cannot be read: text is not drawn (install the fonts-dejavu-core package)");
        // A bold face alone would never be used, since available() looks at the regular face only.
        faces_[1].reset();
    }
}

// Defined here because destroying the faces needs the complete Face type.
UiFonts::~UiFonts() = default;

UiFonts& UiFonts::Shared() {
    static UiFonts fonts("/usr/share/fonts/truetype/dejavu", UiAtlas::Shared());
    return fonts;
}

// Call only when available() holds: the regular face is dereferenced without a check.
UiFonts::Face& UiFonts::face(FontStyle style) const {
    const auto& bold = faces_[1];
    return style == FontStyle::Bold && bold ? *bold : *faces_[0];
}

const UiFonts::Metrics& UiFonts::metrics(FontStyle style) const {
    static const Metrics none;
    return available() ? face(style).metrics : none;
}

const UiFonts::Glyph& UiFonts::GetGlyph(FontStyle style, uint32_t codepoint) {
    static const Glyph none;
    if (!available()) return none;
    Face& f = face(style);
    if (auto it = f.glyphs.find(codepoint); it != f.glyphs.end()) return it->second;

    Glyph glyph;
    glyph.index = stbtt_FindGlyphIndex(&f.info, int(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph.index, &advance, &bearing);
    glyph.advance = advance * f.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, glyph.index, kSdfPadding, kOnEdge,
                                           kDistanceScale, &w, &h, &xoff, &yoff);
    if (sdf) {
        // If the atlas is full the region stays empty but the advance is kept, so the text keeps
        // its spacing with a gap for the glyph.
        if (atlas_.PackAlpha(w, h, sdf, glyph.region)) {
            glyph.left = float(xoff);
            // stb measures downwards from the baseline, so an offset of -30 becomes a top of 30
            // above it.
            glyph.top = float(-yoff);
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    // Blank and unpacked glyphs are cached too and not tried again. References stay valid when the
    // map grows, which lets callers hold the previous glyph while fetching the next.
    return f.glyphs.emplace(codepoint, glyph).first->second;
}

float UiFonts::Kerning(FontStyle style, const Glyph& left, const Glyph& right) const {
    if (!available()) return 0;
    Face& f = face(style);
    return stbtt_GetGlyphKernAdvance(&f.info, left.index, right.index) * f.scale;
}

}  // namespace ls
