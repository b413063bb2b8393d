#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The first ride's help panel: shown for the first ten seconds of game time of the player's first
/// ride, then stored as seen and never shown again.
class StartingHelp : public Component {
    LS_COMPONENT(StartingHelp)
  public:
    void Start() override;

  private:
    Routine disableHelp();
};

}  // namespace ls
