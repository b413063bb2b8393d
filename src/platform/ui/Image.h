#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/core/FieldValues.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiGraphic.h"

namespace ls {

/// How an image is cut to show only part of it.
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical", "Radial"};
};

/// A picture named in a scene file: its name and the picture from Textures (null for none).
struct Sprite {
    std::string name;
    TexturePtr texture;

    /// The registered picture of that name; an unknown name gives a sprite without a picture.
    static Sprite Named(std::string_view name);
    explicit operator bool() const { return texture != nullptr; }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.texture == b.texture && a.name == b.name;
    }
};

/// Reads a picture name; an unknown one is refused, naming the pictures there are.
void ReadValue(Sprite& v, const Json& j, LoadContext& ctx);

/// A coloured, optionally partly filled picture on a canvas (a gauge, an icon, a backdrop).
class Image : public UiGraphic {
    LS_COMPONENT(Image)
  public:
    /// The picture; none draws a plain rectangle in the colour.
    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite);
    /// Picture texels kept unstretched at each edge (a rounded panel's corners); 0 stretches it whole.
    float sliceBorder() const { return sliceBorder_; }
    void SetSliceBorder(float texels);
    /// Canvas units per picture texel of the kept edges.
    float sliceScale() const { return sliceScale_; }
    void SetSliceScale(float scale);

    /// Horizontal fills from the left, vertical from the bottom, radial clockwise from the top.
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    /// Shown fraction of the image (0..1) along the fill method; ignored for FillMethod::None.
    float fillAmount() const { return fillAmount_; }
    /// Clamps to 0..1; NaN reads as 0.
    void SetFillAmount(float amount);

  protected:
    void BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) override;

  private:
    Sprite sprite_;
    float sliceBorder_ = 0;
    float sliceScale_ = 1;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1;
};

}  // namespace ls
