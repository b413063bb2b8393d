#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"

namespace ls {

class Toggle;
struct SceneLoad;

/// A difficulty choice that loads a scene of its own list in the background, and the realistic-control
/// switch, stored for the rides to come.
class GameMode : public Component {
    LS_COMPONENT(GameMode)
  public:
    Ref<GameObject> loading;              // shown while the scene loads
    std::vector<std::string> levelNames;  // the scenes it loads, by the stored "LevelID"
    Ref<Toggle> realisticControl;

    void Start() override;

    /// Stores the difficulty and loads the scene "LevelID" names in the background.
    void SelectDifficulty(int level);
    /// Stores the switch's state once this frame's changes are in.
    void SetRealisticControl();

  private:
    Routine save_Control();

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace ls
