#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

/// How an image is cut to show only part of it.
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical", "Radial"};
};

/// A coloured, optionally partly filled picture on a canvas (a gauge, an icon, a backdrop).
class Image : public Component {
    LS_COMPONENT(Image)
  public:
    Color color = Color::White();
    /// Name of the picture; empty draws a plain rectangle in `color`.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;

    /// Shown fraction of the image (0..1) along the fill method; ignored for FillMethod::None.
    float fillAmount() const { return fillAmount_; }
    /// Clamps to 0..1; NaN reads as 0.
    void SetFillAmount(float amount) { fillAmount_ = amount > 0 ? std::min(amount, 1.0f) : 0.0f; }

  private:
    float fillAmount_ = 1;
};

}  // namespace ls
