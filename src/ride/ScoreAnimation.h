#pragma once

#include "platform/core/Component.h"

namespace ls {

/// A close overtake's popup: rises on the canvas at `value` units per second of game time. A timed
/// remover on the popup's template takes it away.
class ScoreAnimation : public Component {
    LS_COMPONENT(ScoreAnimation)
  public:
    float value = 0.0f;
    /// Height kept between popups up at once, in canvas units: a new popup pushes the ones still rising
    /// above it further up, so that no two are drawn over each other. 0 lets them overlap.
    float spacing = 0.0f;

    void Start() override;
    void Update() override;

  private:
    void MakeRoom();
};

}  // namespace ls
