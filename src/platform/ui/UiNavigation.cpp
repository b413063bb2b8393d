/*
 * Holds one canvas's focus and turns moves, steps, submits and cancels into calls on the focused
 * control. Candidates come from the canvas layout's control list: Step walks it in order with
 * wrap-around, while Move scores it by position. Changes of focus pass through Focus, which tells
 * the old control before the new one.
 */
#include "platform/ui/UiNavigation.h"

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace ls {

namespace {
// Unit vectors with y pointing up, so a dot product with one gives the distance ahead in canvas
// units.
Vec2 Along(NavDirection direction) {
    switch (direction) {
        case NavDirection::Up:
            return {0, 1};
        case NavDirection::Down:
            return {0, -1};
        case NavDirection::Left:
            return {-1, 0};
        case NavDirection::Right:
            return {1, 0};
    }
    return {};
}
}  // namespace

bool UiNavigation::CanFocus(const Selectable& control) {
    return control.navigable && control.interactable() && control.isActiveAndEnabled();
}

Selectable* UiNavigation::focused() const {
    Selectable* control = focused_.get();
    return control && CanFocus(*control) ? control : nullptr;
}

void UiNavigation::Focus(Selectable* control) {
    Selectable* previous = focused_.get();
    if (previous == control) return;
    if (previous) previous->SetFocused(false);
    focused_ = MakeRef(control);
    if (control) control->SetFocused(true);
}

// Looks at the held reference rather than focused(), which hides a control that can't take focus;
// that control must still get SetFocused(false). Of several default controls, the first in layout
// order wins.
void UiNavigation::KeepFocus() {
    Selectable* held = focused_.get();
    if (held && CanFocus(*held)) return;
    // a panel that closes takes its focus with it: when it opens again it starts on its default
    if (held) Focus(nullptr);
    const CanvasLayout& layout = canvas_.layout();
    for (int index : layout.controls()) {
        Selectable* candidate = layout.elements()[index].control;
        if (candidate->defaultFocus && CanFocus(*candidate)) return Focus(candidate);
    }
}

Selectable* UiNavigation::First() {
    return Step(1);
}

Selectable* UiNavigation::Step(int direction) {
    const Screen& screen = canvas_.engine().screen();
    canvas_.Refresh({float(screen.width), float(screen.height)});
    const CanvasLayout& layout = canvas_.layout();
    const std::vector<int>& controls = layout.controls();
    int count = static_cast<int>(controls.size());
    if (count == 0) return nullptr;
    int start = -1;
    Selectable* current = focused();
    for (int i = 0; i < count && current; ++i)
        if (layout.elements()[controls[i]].control == current) start = i;
    // without focus, forward starts at the first and backward at the last
    if (start < 0) start = direction > 0 ? -1 : count;
    // Adding count before the second remainder keeps the index from going negative: with 3
    // controls, stepping back from 0 gives -1, then 2. The last step returns to the start, so a
    // lone focusable control finds itself.
    for (int step = 1; step <= count; ++step) {
        int i = ((start + direction * step) % count + count) % count;
        Selectable* candidate = layout.elements()[controls[i]].control;
        if (CanFocus(*candidate)) return candidate;
    }
    return nullptr;
}

void UiNavigation::Move(NavDirection direction) {
    Selectable* current = focused();
    if (!current) return Focus(First());
    // OnMove may remove the canvas, so the token is held beforehand and checked before canvas_ or
    // current is used again.
    std::shared_ptr<LifeToken> alive = canvas_.gameObject().lifeToken();
    if (current->OnMove(direction) || !alive->alive) return;

    Vec2 from = current->rect().center(), along = Along(direction);
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    const CanvasLayout& layout = canvas_.layout();
    for (int index : layout.controls()) {
        Selectable* candidate = layout.elements()[index].control;
        if (candidate == current || !CanFocus(*candidate)) continue;
        Vec2 to = candidate->rect().center();
        Vec2 delta{to.x - from.x, to.y - from.y};
        float ahead = delta.x * along.x + delta.y * along.y;
        // Also drops a control with the same centre, whose zero distance would be the divisor
        // below.
        if (ahead <= 0) continue;
        // nearer and straighter ahead wins: the cosine of the angle squared over the distance, so that
        // a control straight across a panel wins over a nearer one up at an angle
        const float squared = delta.x * delta.x + delta.y * delta.y;
        // Straight ahead at 200 scores 1/200 = 0.005; at (100, 100), about 141 away, it is 0.5/141
        // = 0.0035, so the farther one wins.
        float score = ahead * ahead / (squared * std::sqrt(squared));
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best) Focus(best);
}

void UiNavigation::Next() {
    if (Selectable* next = Step(1)) Focus(next);
}

void UiNavigation::Previous() {
    if (Selectable* previous = Step(-1)) Focus(previous);
}

void UiNavigation::Submit() {
    // Nothing here touches members after OnSubmit, which may have removed this navigation.
    if (Selectable* current = focused())
        current->OnSubmit();
    else
        Focus(First());
}

void UiNavigation::Cancel() {
    if (Selectable* current = focused()) current->OnCancel();
}

}  // namespace ls
