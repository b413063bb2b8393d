#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/UiVertex.h"

namespace ls {

class CanvasLayout;

/// Placement of a UI element inside its parent's rectangle. The anchors are fractions (0..1) of the
/// parent's rectangle; equal anchors pin the element to a point, spread ones stretch it. The pivot is
/// the element's own point, as fractions of its size, that sits at the anchored position. The object's
/// transform position (x, y) shifts the element further, in canvas units: score popups rise by it.
/// An object under a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
    LS_COMPONENT(RectTransform)
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    /// Offset of the pivot from the anchor point, in canvas units: the UI offset that animations move.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    /// Size beyond the anchors' span: the element's size when the anchors meet.
    Vec2 sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(Vec2 v) { Set(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { Set(anchorMax_, v); }
    void SetPivot(Vec2 v) { Set(pivot_, v); }
    void SetAnchoredPosition(Vec2 v) { Set(anchoredPosition_, v); }
    void SetSizeDelta(Vec2 v) { Set(sizeDelta_, v); }

    /// The element's rectangle in canvas units, as its canvas last laid it out.
    const UiRect& rect() const { return rect_; }
    uint64_t changeStamp() const { return changeStamp_; }

    // shown or hidden, the canvas's element list is out of date
    void OnEnable() override { UiChanges::MarkHierarchy(); }
    void OnDisable() override { UiChanges::MarkHierarchy(); }

  private:
    friend class CanvasLayout;
    void Set(Vec2& field, Vec2 value) {
        if (field == value) return;
        field = value;
        changeStamp_ = UiChanges::Next();
    }

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
    UiRect rect_;
    uint64_t changeStamp_ = UiChanges::Next();
};

}  // namespace ls
