#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/ui/UiGraphic.h"

namespace ls {

class Canvas;

/// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
};

/// The face of the DejaVu family a label is set in.
enum class FontStyle { Normal, Bold };

template <>
struct EnumNames<FontStyle> {
    static constexpr std::array<std::string_view, 2> names{"Normal", "Bold"};
};

/// Text: under a Canvas a UI label placed by its RectTransform; anywhere else text in the world at the
/// object's transform, in its x-y plane, one font size unit a centimetre tall (fontSize 10 is 10 cm).
class Label : public UiGraphic {
    LS_COMPONENT(Label)
  public:
    const std::string& text() const { return text_; }
    /// Sets the text; unchanged text is left alone, and a changed one reuses the string's storage.
    void SetText(std::string_view value);
    /// Height of a line from the lowest descender to the highest ascender, in canvas units.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    /// A soft copy of the text drawn behind it, `shadowOffset` canvas units away; alpha 0 draws none.
    const Color& shadowColor() const { return shadowColor_; }
    void SetShadowColor(const Color& color);
    Vec2 shadowOffset() const { return shadowOffset_; }
    void SetShadowOffset(Vec2 offset);

    /// The canvas the label is drawn on, or null for text in the world.
    Canvas* canvas() const;
    /// Every shown label of every engine, on canvases or in the world, in no particular order.
    static const std::vector<Label*>& All();

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) override;

  private:
    std::string text_;
    int fontSize_ = 24;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    FontStyle fontStyle_ = FontStyle::Normal;
    Color shadowColor_{0, 0, 0, 0};
    Vec2 shadowOffset_{2, -2};
};

}  // namespace ls
