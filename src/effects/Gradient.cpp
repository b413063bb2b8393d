/*
 * Recolours a UI element's vertices from a colour gradient. ModifyMesh measures the vertices'
 * extent along the chosen axis, turns each position into a place on the gradient, and mixes the
 * sampled colour with the vertex's own through BlendColor. The setters only store a value and mark
 * the vertices dirty; the colours change when the mesh is next modified.
 */
#include "effects/Gradient.h"

#include "effects/VertexSpan.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Gradient) {
    t.Field("_gradientType", &Gradient::_gradientType)
        .Field("_blendMode", &Gradient::_blendMode)
        .Field("_offset", &Gradient::_offset)
        .Field("_effectGradient", &Gradient::_effectGradient);
}

void Gradient::GradientType(Type value) {
    _gradientType = value;
    SetVerticesDirty();
}

void Gradient::BlendMode(Blend value) {
    _blendMode = value;
    SetVerticesDirty();
}

void Gradient::Offset(float value) {
    _offset = value;
    SetVerticesDirty();
}

void Gradient::EffectGradient(const ColorGradient& value) {
    _effectGradient = value;
    SetVerticesDirty();
}

namespace {
Color ToColor(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
}  // namespace

void Gradient::ModifyMesh(UiVertexList& vertices) {
    if (!isActiveAndEnabled() || vertices.Count() == 0) return;
    const VertexSpan span =
        SpanAlong(vertices.Stream(), _gradientType == Type::Horizontal ? UiAxis::X : UiAxis::Y);
    // all at one coordinate along the axis: no place to sample, so the element keeps its own colours
    if (!span.HasExtent()) return;
    for (int i = 0; i < vertices.Count(); ++i) {
        UiVertex v = vertices.Get(i);
        const float along = _gradientType == Type::Horizontal ? v.position.x : v.position.y;
        // The offset is subtracted, so a positive one samples earlier in the gradient: a fraction
        // of 0.75 with an offset of 0.25 reads the colour at 0.5.
        const Color g = _effectGradient.Evaluate(span.Fraction(along) - _offset);
        // ToColor32 clamps each channel to 0 to 1 first: Add saturates at white
        v.color = ToColor32(BlendColor(ToColor(v.color), g));
        vertices.Set(i, v);
    }
}

// Add may return channels above 1, such as 0.75 + 0.5 = 1.25, and sums alpha as well, so the
// caller has to clamp. Override ignores the element's own colour, alpha included.
Color Gradient::BlendColor(const Color& own, const Color& gradient) const {
    switch (_blendMode) {
        case Blend::Add:
            return {own.r + gradient.r, own.g + gradient.g, own.b + gradient.b, own.a + gradient.a};
        case Blend::Multiply:
            return Multiply(own, gradient);
        case Blend::Override:
            break;
    }
    return gradient;
}

}  // namespace ls
