/*
 * Gives each finger a hold on the control it pressed and sends that finger's later phases to the
 * same control. Process drops stale holds, routes the touches, calls the controls still held and
 * then updates the hover. Control calls may remove the canvas, so Process checks the life token
 * after each touch and each held call and stops at once when it is gone.
 */
#include "platform/ui/UiPointers.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"

namespace ls {

Selectable* UiPointers::HeldBy(int finger) const {
    for (const Hold& hold : holds_)
        if (hold.finger == finger) return hold.control.get();
    return nullptr;
}

bool UiPointers::Down(Canvas& canvas, int finger, Vec2 point) {
    // an open list takes the press: an option chooses, anywhere else closes
    if (Dropdown* open = canvas.openDropdown()) return open->ListPress(point);
    Selectable* control = canvas.layout().HitTest(point);
    // a control already held by one finger ignores the others
    if (!control || control->isPressed()) return true;
    // Recorded before PointerDown, since that call may run code that removes the canvas, and
    // nothing here is touched after it.
    holds_.push_back({finger, MakeRef(control)});
    if (control->navigable) canvas.navigation().Focus(control);
    return control->PointerDown(finger, point);
}

bool UiPointers::Process(Canvas& canvas, const std::vector<Touch>& touches, Vec2 mouse, float scale) {
    std::shared_ptr<LifeToken> alive = canvas.gameObject().lifeToken();
    // Window pixels to canvas units: at scale 2, a touch at (300, 200) is the canvas point (150,
    // 100).
    auto toCanvas = [scale](Vec2 p) { return Vec2{p.x / scale, p.y / scale}; };
    // a control that was hidden or removed while held has let go already
    std::erase_if(holds_, [](const Hold& hold) {
        Selectable* control = hold.control.get();
        return !control || control->pressingFinger() != hold.finger;
    });

    for (const Touch& touch : touches) {
        Vec2 point = toCanvas(touch.position);
        auto hold = std::find_if(holds_.begin(), holds_.end(),
                                 [&](const Hold& h) { return h.finger == touch.fingerId; });
        Selectable* held = hold == holds_.end() ? nullptr : hold->control.get();
        switch (touch.phase) {
            case TouchPhase::Began:
                if (!held) Down(canvas, touch.fingerId, point);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // The control keeps getting drags after the finger has left its rectangle; the
                // flag tells it which side the finger is on.
                if (held) held->PointerDrag(point, held->rect().Contains(point));
                break;
            case TouchPhase::Ended:
                if (held) {
                    // Erased before the call, while the iterator is certainly valid; code run by
                    // PointerUp then no longer finds this finger holding.
                    holds_.erase(hold);
                    held->PointerUp(point, held->rect().Contains(point));
                }
                break;
        }
        if (!alive->alive) return false;
    }

    // Goes by index and reads the size anew each round, so a change to the list during Held() does
    // not leave a dangling iterator.
    for (std::size_t i = 0; i < holds_.size(); ++i) {
        if (Selectable* control = holds_[i].control.get()) control->Held();
        if (!alive->alive) return false;
    }
    Hover(canvas, toCanvas(mouse));
    return true;
}

void UiPointers::Hover(Canvas& canvas, Vec2 point) {
    // nothing hovers until the mouse has moved: a touch screen leaves it at the corner
    if (!mouseMoved_ && point == lastMouse_) return;
    mouseMoved_ = true;
    // A still mouse is tested again when the layout version changes, because another control may
    // now lie under it.
    if (point == lastMouse_ && hoverLayout_ == canvas.layout().version()) return;
    lastMouse_ = point;
    hoverLayout_ = canvas.layout().version();
    // While a list is open no control counts as hovered, so the one hovered before is released
    // below. A point off the options leaves the list's highlight as it was.
    Selectable* over = canvas.openDropdown() ? nullptr : canvas.layout().HitTest(point);
    if (Dropdown* open = canvas.openDropdown()) {
        int option = open->OptionAt(point);
        if (option >= 0) open->SetHighlighted(option);
    }
    Selectable* previous = hovered_.get();
    if (over == previous) return;
    if (previous) previous->SetHovered(false);
    hovered_ = MakeRef(over);
    if (over) over->SetHovered(true);
}

}  // namespace ls
