/*
 * Turns the pointer, hover and focus calls of a canvas into a press state and a tint, and hands
 * the phases of a press to the hooks of the derived control. A press belongs to one finger, held
 * in pressedBy_ until a release, a disable or a loss of interactability ends it. State is stored
 * before a hook runs, since the calls a hook makes may remove the control.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/UiGraphic.h"

namespace ls {

Canvas* Selectable::canvas() const {
    return GetComponentInParent<Canvas>();
}

UiGraphic* Selectable::graphic() const {
    GameObject* target = targetGraphic ? targetGraphic.get() : &gameObject();
    return target->GetComponent<UiGraphic>();
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    // The press is cleared first, so isPressed() is already false inside OnPressLost.
    if (!interactable && isPressed()) {
        pressedBy_ = kNotPressed;
        OnPressLost();
    }
    // Without an engine the look waits for Start, which applies it.
    if (gameObject().engine()) UpdateLook();
}

bool Selectable::PointerDown(int finger, Vec2 point) {
    // True here means only that the control still exists: a second finger is ignored and the first
    // keeps the press.
    if (!interactable_ || isPressed()) return true;
    pressedBy_ = finger;
    UpdateLook();
    return OnPress(point);
}

bool Selectable::PointerDrag(Vec2 point, bool inside) {
    return isPressed() ? OnDrag(point, inside) : true;
}

bool Selectable::PointerUp(Vec2 point, bool inside) {
    if (!isPressed()) return true;
    pressedBy_ = kNotPressed;
    UpdateLook();
    return OnRelease(point, inside);
}

bool Selectable::Held() {
    return isPressed() ? WhileHeld() : true;
}

void Selectable::SetHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    UpdateLook();
}

void Selectable::SetFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    UpdateLook();
}

void Selectable::Start() {
    UpdateLook();
}

void Selectable::OnEnable() {
    UiChanges::MarkHierarchy();
}

void Selectable::OnDisable() {
    UiChanges::MarkHierarchy();
    hovered_ = false;
    if (isPressed()) {
        pressedBy_ = kNotPressed;
        // a removed control calls nothing: its scene may be going away
        if (!gameObject().destroyPending()) OnPressLost();
    }
}

bool Selectable::Fire(const UiCalls& event, const CallArgument& value) {
    // Held locally, so the token outlives the control if a call removes it.
    std::shared_ptr<LifeToken> alive = gameObject().lifeToken();
    return event.Invoke(value, *alive);
}

void Selectable::UpdateLook() {
    // The first match wins: a disabled control looks disabled even while hovered or focused.
    const Color& tint = !interactable_         ? disabledColor
                        : isPressed()          ? pressedColor
                        : hovered_ || focused_ ? highlightedColor
                                               : normalColor;
    if (UiGraphic* g = graphic()) {
        g->SetTint(tint);
        g->SetFocusRing(focused_ && interactable_ ? focusRingWidth : 0.0f, focusRingColor);
    }
}

}  // namespace ls
