#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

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

/// Text: under a Canvas a UI label placed by its RectTransform; anywhere else text in the world at the
/// object's transform.
class Label : public Component {
    LS_COMPONENT(Label)
  public:
    std::string text;
    int fontSize = 24;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::MiddleCenter;

    /// Sets the text; unchanged text is left alone, and a changed one reuses the string's storage.
    void SetText(std::string_view value) {
        if (text != value) text.assign(value);
    }
    /// The canvas the label is drawn on, or null for text in the world.
    Canvas* canvas() const;
};

}  // namespace ls
