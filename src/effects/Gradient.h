#pragma once

#include <array>
#include <string_view>

#include "platform/core/ColorGradient.h"
#include "platform/ui/UiMeshEffect.h"

namespace ls {

/// Blends a colour gradient across the UI element on its object, along its width or its height, with
/// the element's own vertex colours. With the defaults a white label fades from black at its left edge
/// to its own colour at its right edge. A label's own shadow is part of its vertices and is blended too.
class Gradient : public UiMeshEffect {
    LS_COMPONENT(Gradient)
  public:
    enum class Type { Horizontal = 0, Vertical = 1 };
    enum class Blend { Override = 0, Add = 1, Multiply = 2 };

    Type _gradientType = Type::Horizontal;
    Blend _blendMode = Blend::Multiply;
    /// Shift of the sampling position along the gradient.
    float _offset = 0;
    ColorGradient _effectGradient{{{{0, 0, 0, 1}, 0}, {Color::White(), 1}}};

    // each setter has the element rebuilt with the new value
    Type GradientType() const { return _gradientType; }
    void GradientType(Type value);
    Blend BlendMode() const { return _blendMode; }
    void BlendMode(Blend value);
    float Offset() const { return _offset; }
    void Offset(float value);
    const ColorGradient& EffectGradient() const { return _effectGradient; }
    void EffectGradient(const ColorGradient& value);

    void ModifyMesh(UiVertexList& vertices) override;

  private:
    Color BlendColor(const Color& own, const Color& gradient) const;
};

template <>
struct EnumNames<Gradient::Type> {
    static constexpr std::array<std::string_view, 2> names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<Gradient::Blend> {
    static constexpr std::array<std::string_view, 3> names{"Override", "Add", "Multiply"};
};

}  // namespace ls
