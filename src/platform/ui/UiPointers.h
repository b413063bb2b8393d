#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace ls {

class Canvas;
class Selectable;

/// Routes the fingers and the mouse to the controls of one canvas. Each finger holds the control it
/// went down on until it lifts, so two thumbs hold two controls at once; the mouse, while not held,
/// highlights what it hovers over. Positions are window pixels from the lower left, as Input gives them.
class UiPointers {
  public:
    /// Routes this frame's touches; then every held control gets its per-frame call. False when a
    /// call removed the canvas (the caller must not touch it any more).
    bool Process(Canvas& canvas, const std::vector<Touch>& touches, Vec2 mouse, float scale);
    /// The control that `finger` holds, or null.
    Selectable* HeldBy(int finger) const;

  private:
    bool Down(Canvas& canvas, int finger, Vec2 point);
    void Hover(Canvas& canvas, Vec2 point);

    struct Hold {
        int finger;
        Ref<Selectable> control;
    };
    std::vector<Hold> holds_;
    Ref<Selectable> hovered_;
    Vec2 lastMouse_;
    bool mouseMoved_ = false;
    uint64_t hoverLayout_ = 0;
};

}  // namespace ls
