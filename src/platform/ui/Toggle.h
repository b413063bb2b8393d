#pragma once

#include "platform/ui/Selectable.h"

namespace ls {

/// An on/off switch: a click or a submit flips it.
class Toggle : public Selectable {
    LS_COMPONENT(Toggle)
  public:
    /// The object shown while the toggle is on (a check mark); its picture is hidden while off.
    Ref<GameObject> graphic;
    /// The new state, after every change.
    UiBoolEvent onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the state and, when it changed, calls onValueChanged; false when a call removed the
    /// toggle.
    bool SetIsOn(bool on);
    /// Changes the state without calls (files, restoring a stored setting).
    void SetIsOnWithoutNotify(bool on);

    void Start() override;
    bool OnSubmit() override;

  protected:
    bool OnRelease(Vec2 point, bool inside) override;

  private:
    void ShowState();
    bool isOn_ = true;
};

}  // namespace ls
