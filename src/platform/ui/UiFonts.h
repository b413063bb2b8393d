#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/UiAtlas.h"

namespace ls {

/// The faces text is set in (DejaVu Sans and DejaVu Sans Bold) with their glyphs kept as distance
/// fields in the UI atlas, rendered on first use at one size and drawn sharp at any size.
class UiFonts {
  public:
    /// Pixel height at which glyphs are stored; metrics below are at this height.
    static constexpr float kGlyphSize = 40;

    struct Glyph {
        UiAtlas::Region region;   // empty for blanks
        float left = 0, top = 0;  // the bitmap's top-left corner from the pen, y up
        float advance = 0;
        int index = 0;  // the face's glyph index, for kerning
    };
    struct Metrics {
        float ascent = 0, descent = 0, lineGap = 0, capHeight = 0;  // descent is negative
    };

    /// Reads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `directory`; a missing regular face is said in
    /// one log line and leaves the fonts unavailable (text is then not drawn); a missing bold face
    /// falls back to the regular one.
    UiFonts(const std::filesystem::path& directory, UiAtlas& atlas);
    ~UiFonts();
    /// The fonts of the system's fonts-dejavu-core package, in the shared atlas.
    static UiFonts& Shared();

    bool available() const { return faces_[0] != nullptr; }
    /// The glyph for a code point, packed on first use; unknown code points show the face's
    /// missing-glyph box.
    const Glyph& GetGlyph(FontStyle style, uint32_t codepoint);
    float Kerning(FontStyle style, const Glyph& left, const Glyph& right) const;
    const Metrics& metrics(FontStyle style) const;

  private:
    struct Face;
    Face& face(FontStyle style) const;

    UiAtlas& atlas_;
    std::array<std::unique_ptr<Face>, 2> faces_;
};

}  // namespace ls
