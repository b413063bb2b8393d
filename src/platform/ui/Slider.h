#pragma once

#include "platform/ui/Selectable.h"

namespace ls {

class RectTransform;

/// A value between two ends, set by pressing and dragging along the slider (left to right) or by
/// left and right navigation.
class Slider : public Selectable {
    LS_COMPONENT(Slider)
  public:
    /// The filled part: its right anchor follows the value.
    Ref<RectTransform> fillRect;
    /// The knob: its horizontal anchors follow the value.
    Ref<RectTransform> handleRect;
    /// The new value, after every change.
    UiFloatEvent onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    /// Values are rounded to whole numbers.
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    /// Where the value lies between the ends, 0 to 1.
    float normalizedValue() const;
    /// Clamps (and rounds, for whole numbers), then calls onValueChanged when the value changed;
    /// false when a call removed the slider.
    bool SetValue(float v);
    /// As SetValue, without calls (files, restoring a stored setting).
    void SetValueWithoutNotify(float v);
    /// The value a press at `point` (canvas units) on the slider's rectangle stands for.
    float ValueAt(Vec2 point) const;

    void Start() override;
    bool OnMove(NavDirection direction) override;

  protected:
    bool OnPress(Vec2 point) override;
    bool OnDrag(Vec2 point, bool inside) override;

  private:
    float Constrain(float v) const;
    void ShowValue();

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace ls
