#pragma once

#include "platform/core/Component.h"

namespace ls {

/// A close overtake's popup: rises on the canvas at `value` units per second of game time. A timed
/// remover on the popup's template takes it away.
class ScoreAnimation : public Component {
    LS_COMPONENT(ScoreAnimation)
  public:
    float value = 0.0f;

    void Update() override;
};

}  // namespace ls
