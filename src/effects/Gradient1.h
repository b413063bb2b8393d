#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiMeshEffect.h"

namespace ls {

/// Shades the UI element on its object from `bottomColor` at its lowest vertex to `topColor` at its
/// highest, replacing the element's own colours, and removes its object 2.5 s of game time after it
/// starts: for short-lived labels. A label's own shadow is part of its vertices and is shaded too, so a
/// shaded label goes without one.
class Gradient1 : public UiMeshEffect {
    LS_COMPONENT(Gradient1)
  public:
    Color topColor = Color::White();
    Color bottomColor{0, 0, 0, 1};

    /// How long the object lives once started, in seconds of game time.
    static constexpr float kLifeTime = 2.5f;

    void Start() override;
    void ModifyMesh(UiVertexList& vertices) override;
};

}  // namespace ls
