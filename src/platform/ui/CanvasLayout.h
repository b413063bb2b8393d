#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/UiVertex.h"

namespace ls {

class Canvas;
class GameObject;
class RectTransform;
class Selectable;
class UiGraphic;

/// How many window pixels one canvas unit takes. The canvas
/// matches the smaller of the two ratios (width to reference width, height to reference height), so
/// the whole reference area always fits in the window and nothing anchored inside it is cut off; the
/// other axis gets more room. A window or reference of no size scales by 1.
float CanvasScale(Vec2 referenceSize, Vec2 screenPixels);
/// The canvas in canvas units for a window of `screenPixels`.
Vec2 CanvasSize(Vec2 referenceSize, Vec2 screenPixels);
/// The rectangle an element takes inside `parent`: by its RectTransform, or the parent's whole
/// rectangle without one, then moved by `offset` (its transform position).
UiRect PlaceRect(const UiRect& parent, const RectTransform* placement, Vec2 offset);

/// One shown object under a canvas, in drawing order (parents before children, children in order).
struct UiElement {
    GameObject* object = nullptr;
    RectTransform* placement = nullptr;  // null: fills its parent
    UiGraphic* graphic = nullptr;        // null: only places its children
    Selectable* control = nullptr;
    int parent = -1;  // index of the parent element; -1 for the canvas itself
    UiRect rect;
    uint64_t placementStamp = 0;  // of the RectTransform the rect was computed from
    uint64_t transformStamp = 0;  // of the transform chain
    bool moved = false;           // the rect changed in the last refresh
};

/// The shown objects of one canvas with their rectangles, kept between frames: the list is rebuilt
/// when elements are shown, hidden, added, removed or re-parented, and a rectangle is recomputed only
/// when its RectTransform, its transform, its parent's rectangle or the canvas size changed.
class CanvasLayout {
  public:
    /// Brings the list and the rectangles up to date for a canvas of `size` canvas units; returns
    /// whether anything changed.
    bool Refresh(Canvas& canvas, Vec2 size);
    /// Forgets everything: the next refresh starts over.
    void Invalidate() { valid_ = false; }

    const std::vector<UiElement>& elements() const { return elements_; }
    /// The controls among the elements, in drawing order.
    const std::vector<int>& controls() const { return controls_; }
    Vec2 size() const { return size_; }
    /// Changes whenever the list or a rectangle changed.
    uint64_t version() const { return version_; }

    /// The control that a touch at `point` (canvas units) reaches: the topmost element under it that
    /// catches touches decides, and its own or nearest parent's control answers if interactable.
    /// Null when nothing catches the touch or the element has no usable control.
    Selectable* HitTest(Vec2 point) const;

  private:
    void Collect(GameObject& object, int parent);
    bool Recollect(Canvas& canvas, bool uiChanged);

    std::vector<UiElement> elements_;
    std::vector<UiElement> previous_;  // the last list, kept while a new one is compared with it
    std::vector<int> controls_;
    Vec2 size_;
    bool valid_ = false;
    uint64_t uiHierarchy_ = 0, transformHierarchy_ = 0;
    uint64_t version_ = 0;
};

}  // namespace ls
