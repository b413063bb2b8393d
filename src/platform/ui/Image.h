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

/// A picture named in a scene file. The picture itself is made on first use, so a run that draws
/// nothing (headless) never makes it.
struct Sprite {
    std::string name;

    Sprite() = default;
    explicit Sprite(std::string_view pictureName) : name(pictureName) {}
    /// A picture made at run time (a download), not one of the named pictures.
    static Sprite Of(TexturePtr picture);
    /// The picture from Textures (or the one given at run time); null for none or an unknown name.
    const TexturePtr& texture() const;
    explicit operator bool() const { return !name.empty() || given_; }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.name == b.name && a.given_ == b.given_ && (!a.given_ || a.texture_ == b.texture_);
    }

  private:
    mutable TexturePtr texture_;
    mutable bool looked_ = false;
    bool given_ = false;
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
