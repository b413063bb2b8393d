#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiVertex.h"

namespace ls {

/// A component that reshapes the vertices of the UI element on its own object (a label or an image):
/// the element is rebuilt through it when it is switched on or off, and when its settings change
/// through SetVerticesDirty.
class UiMeshEffect : public Component, public UiVertexModifier {
  public:
    void OnEnable() override;
    void OnDisable() override;

  protected:
    /// The element on this object is rebuilt, through this effect, before the next drawing.
    void SetVerticesDirty();
};

}  // namespace ls
