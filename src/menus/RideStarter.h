#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace ls {

class Label;
struct SceneLoad;

/// The garage's way into a ride until the menus exist: shows the coin balance and, when its button is
/// pressed, loads the ride scene in the background.
class RideStarter : public Component {
    LS_COMPONENT(RideStarter)
  public:
    std::string sceneName = "Level1";
    Ref<Label> balanceText;

    void Start() override;
    void StartRide();

  private:
    std::shared_ptr<SceneLoad> loading_;
};

}  // namespace ls
