/*
 * Flips an on/off state on a release inside the control or on a submit, shows it by activating the
 * mark object, and calls the event only through SetIsOn.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/SelectableReflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Toggle) {
    ReflectSelectable(t);
    t.Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::Start() {
    Selectable::Start();
    ShowState();
}

bool Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return true;
    SetIsOnWithoutNotify(on);
    return Fire(onValueChanged, on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    // This is the toggle's own field, which hides the base class's graphic() method.
    if (GameObject* mark = graphic.get()) mark->SetActive(isOn_);
}

bool Toggle::OnRelease(Vec2, bool inside) {
    return inside ? SetIsOn(!isOn_) : true;
}

bool Toggle::OnSubmit() {
    // A submit does not pass through PointerDown, so the interactable check is made here.
    return interactable() ? SetIsOn(!isOn_) : true;
}

}  // namespace ls
