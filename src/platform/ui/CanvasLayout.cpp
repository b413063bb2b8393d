/*
 * Keeps the shown objects under a canvas as a flat list with rectangles in canvas units. Refresh
 * collects the list again only when a hierarchy stamp differs, then goes through it once from the
 * front, so a parent's rectangle and moved flag are settled before its children read them. The
 * rectangles are also copied into the RectTransforms and controls. HitTest reads the same list
 * from the back and so depends on an earlier Refresh.
 */
#include "platform/ui/CanvasLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiGraphic.h"

namespace ls {

float CanvasScale(Vec2 referenceSize, Vec2 screenPixels) {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || screenPixels.x <= 0 || screenPixels.y <= 0) return 1;
    return std::min(screenPixels.x / referenceSize.x, screenPixels.y / referenceSize.y);
}

Vec2 CanvasSize(Vec2 referenceSize, Vec2 screenPixels) {
    float scale = CanvasScale(referenceSize, screenPixels);
    // A 1920 by 1200 window with a 1280 by 720 reference has ratios 1.5 and about 1.67, so the
    // scale is 1.5 and the canvas 1280 by 800 units. The scale is never zero here, and a negative
    // window side counts as 0.
    return {std::max(screenPixels.x, 0.0f) / scale, std::max(screenPixels.y, 0.0f) / scale};
}

UiRect PlaceRect(const UiRect& parent, const RectTransform* placement, Vec2 offset) {
    if (!placement) return {parent.x + offset.x, parent.y + offset.y, parent.width, parent.height};
    Vec2 aMin = placement->anchorMin(), aMax = placement->anchorMax(), pivot = placement->pivot();
    Vec2 from{parent.x + aMin.x * parent.width, parent.y + aMin.y * parent.height};
    Vec2 to{parent.x + aMax.x * parent.width, parent.y + aMax.y * parent.height};
    // The size delta is added to the span between the anchors. In a parent 200 wide, anchors 0 and
    // 1 with a delta of -20 give 180, while two anchors at 0.5 with a delta of 100 give 100.
    Vec2 size{to.x - from.x + placement->sizeDelta().x, to.y - from.y + placement->sizeDelta().y};
    // the anchored position moves the pivot away from its point between the anchors
    Vec2 at{from.x + (to.x - from.x) * pivot.x + placement->anchoredPosition().x + offset.x,
            from.y + (to.y - from.y) * pivot.y + placement->anchoredPosition().y + offset.y};
    return {at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
}

void CanvasLayout::Collect(GameObject& object, int parent) {
    for (Transform* child : object.transform().children()) {
        GameObject& go = child->gameObject();
        // a nested canvas draws itself; a hidden object hides its children
        if (!go.activeSelf() || go.destroyPending() || go.GetComponent<Canvas>()) continue;
        UiElement e;
        e.object = &go;
        e.placement = go.GetComponent<RectTransform>();
        e.graphic = go.GetComponent<UiGraphic>();
        e.control = go.GetComponent<Selectable>();
        e.parent = parent;
        // Children refer to their parent by index, because the recursion may reallocate elements_
        // and leave a pointer dangling. The parent is appended first, so its index is always lower
        // than theirs.
        int index = static_cast<int>(elements_.size());
        elements_.push_back(e);
        if (e.control) controls_.push_back(index);
        Collect(go, index);
    }
}

// Collects the list again; returns whether it changed. A re-parenting anywhere in the scene (a car
// spawned) leaves an untouched canvas's list as it was, so its rectangles and stamps are kept; a UI
// component shown or hidden always counts as a change, since what is drawn changed with it.
bool CanvasLayout::Recollect(Canvas& canvas, bool uiChanged) {
    previous_.swap(elements_);
    elements_.clear();
    controls_.clear();
    Collect(canvas.gameObject(), -1);
    uiHierarchy_ = UiChanges::Hierarchy();
    transformHierarchy_ = Transform::HierarchyStamp();
    auto same = [](const UiElement& a, const UiElement& b) {
        return a.object == b.object && a.parent == b.parent && a.placement == b.placement &&
               a.graphic == b.graphic && a.control == b.control;
    };
    if (uiChanged ||
        !std::equal(elements_.begin(), elements_.end(), previous_.begin(), previous_.end(), same))
        return true;
    // The old list goes back because its elements carry the rectangles and stamps; the fresh ones
    // have none. The new controls_ indices fit it, since both lists hold the same objects and
    // controls in the same order.
    elements_.swap(previous_);
    return false;
}

bool CanvasLayout::Refresh(Canvas& canvas, Vec2 size) {
    const bool uiChanged = !valid_ || uiHierarchy_ != UiChanges::Hierarchy();
    // The stamps are tested first, so Recollect walks the hierarchy only when one of them differs
    // or the layout was invalidated.
    const bool listChanged =
        (uiChanged || transformHierarchy_ != Transform::HierarchyStamp()) && Recollect(canvas, uiChanged);
    bool resized = !valid_ || size != size_;
    size_ = size;
    valid_ = true;
    const UiRect whole{0, 0, size.x, size.y};

    bool anyMoved = listChanged;
    for (UiElement& e : elements_) {
        bool parentMoved = e.parent < 0 ? resized : elements_[e.parent].moved;
        uint64_t placementStamp = e.placement ? e.placement->changeStamp() : 0;
        uint64_t transformStamp = e.object->transform().writeStamp();
        e.moved = false;
        if (!listChanged && !parentMoved && placementStamp == e.placementStamp &&
            transformStamp == e.transformStamp)
            continue;
        Vec3 position = e.object->transform().localPosition();
        UiRect rect =
            PlaceRect(e.parent < 0 ? whole : elements_[e.parent].rect, e.placement, {position.x, position.y});
        e.placementStamp = placementStamp;
        e.transformStamp = transformStamp;
        // A rectangle that comes out equal does not count as moved, so children with unchanged
        // stamps are skipped. After a list change each element counts as moved, since the new
        // entries have no earlier rectangle to compare with.
        e.moved = listChanged || rect != e.rect;
        e.rect = rect;
        if (e.placement) e.placement->rect_ = rect;
        if (e.control) e.control->rect_ = rect;
        anyMoved |= e.moved;
    }
    if (anyMoved) ++version_;
    return anyMoved;
}

Selectable* CanvasLayout::HitTest(Vec2 point) const {
    // The index is tested before it is decremented, so an empty list ends at once and element 0 is
    // still visited.
    for (std::size_t i = elements_.size(); i-- > 0;) {
        const UiElement& e = elements_[i];
        if (!e.graphic || !e.graphic->raycastTarget || !e.graphic->isActiveAndEnabled() ||
            !e.rect.Contains(point))
            continue;
        for (int k = static_cast<int>(i); k >= 0; k = elements_[k].parent) {
            Selectable* control = elements_[k].control;
            // The nearest enabled control settles the answer: if it is not interactable the touch
            // is lost, and neither a control further up nor an element behind gets it.
            if (control && control->isActiveAndEnabled()) return control->interactable() ? control : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace ls
