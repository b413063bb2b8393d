#pragma once

#include "platform/core/Component.h"

namespace ls {

/// Placement of a UI element inside its parent's rectangle. The anchors are fractions (0..1) of the
/// parent's rectangle; equal anchors pin the element to a point, spread ones stretch it. The pivot is
/// the element's own point, as fractions of its size, that sits at the anchored position.
class RectTransform : public Component {
    LS_COMPONENT(RectTransform)
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point, in canvas units: the UI offset that animations move.
    Vec2 anchoredPosition;
    /// Size beyond the anchors' span: the element's size when the anchors meet.
    Vec2 sizeDelta{100, 100};
};

}  // namespace ls
