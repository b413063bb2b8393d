/*
 * Keeps a value between two ends and mirrors it in the anchors of the fill and the handle.
 * Presses, drags and navigation moves go through SetValue, which notifies, while file loading and
 * changed ends go through SetValueWithoutNotify. Both paths constrain the value first.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/SelectableReflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Slider) {
    ReflectSelectable(t);
    // the ends come before the value, so a file's value is kept within the file's ends
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::Constrain(float v) const {
    // The ends may be given in either order, but std::clamp needs the lower one first; it would
    // also let NaN through, hence the check below.
    float low = std::min(minValue_, maxValue_), high = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = low;
    v = std::clamp(v, low, high);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    SetValueWithoutNotify(value_);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    // Fits the current value to the new end without an event: 0.8 becomes 0.5 when the maximum
    // drops to 0.5.
    SetValueWithoutNotify(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValueWithoutNotify(value_);
}

float Slider::normalizedValue() const {
    return InverseLerp(minValue_, maxValue_, value_);
}

bool Slider::SetValue(float v) {
    // Constrained before the comparison, so dragging on past an end makes no repeated calls.
    v = Constrain(v);
    if (v == value_) return true;
    SetValueWithoutNotify(v);
    return Fire(onValueChanged, value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    ShowValue();
}

float Slider::ValueAt(Vec2 point) const {
    const UiRect& r = rect();
    // With x 100 and width 200, a press at 150 gives t = 0.25, which is 2.5 on a 0 to 10 slider. A
    // rectangle without width gives the minimum.
    float t = r.width > 0 ? Clamp01((point.x - r.x) / r.width) : 0;
    return minValue_ + (maxValue_ - minValue_) * t;
}

void Slider::ShowValue() {
    float t = normalizedValue();
    // Only the x anchor moves; y keeps the layout's own value.
    if (RectTransform* fill = fillRect.get()) fill->SetAnchorMax({t, fill->anchorMax().y});
    if (RectTransform* handle = handleRect.get()) {
        handle->SetAnchorMin({t, handle->anchorMin().y});
        handle->SetAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::Start() {
    Selectable::Start();
    ShowValue();
}

bool Slider::OnPress(Vec2 point) {
    return SetValue(ValueAt(point));
}

bool Slider::OnDrag(Vec2 point, bool) {
    // The drag counts even outside the control, since ValueAt clamps it to the ends.
    return SetValue(ValueAt(point));
}

bool Slider::OnMove(NavDirection direction) {
    if (direction != NavDirection::Left && direction != NavDirection::Right) return false;
    // A fractional slider moves a tenth of its range per step.
    float step = wholeNumbers_ ? 1 : (maxValue_ - minValue_) * 0.1f;
    SetValue(value_ + (direction == NavDirection::Right ? step : -step));
    return true;
}

}  // namespace ls
