/*
 * Turns the press, hold, release and submit hooks of Selectable into events and hands Fire's
 * result back to the caller.
 */
#include "platform/ui/Button.h"

#include "platform/ui/SelectableReflection.h"

namespace ls {

LS_REGISTER_COMPONENT(Button) {
    ReflectSelectable(t);
    t.Field("onClick", &Button::onClick)
        .Field("onPress", &Button::onPress)
        .Field("onRelease", &Button::onRelease)
        .Field("onHold", &Button::onHold);
}

bool Button::OnPress(Vec2) {
    return Fire(onPress);
}

bool Button::WhileHeld() {
    return Fire(onHold);
}

bool Button::OnRelease(Vec2, bool inside) {
    // Once a release handler reports false, onClick, a member of this button, is no longer
    // touched.
    if (!Fire(onRelease)) return false;
    return inside ? Fire(onClick) : true;
}

void Button::OnPressLost() {
    Fire(onRelease);
}

bool Button::OnSubmit() {
    return interactable() ? Fire(onClick) : true;
}

}  // namespace ls
