#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace ls {

class Label;
class Slider;
struct SceneLoad;

/// The first scene's one job: loads the garage in the background, which replaces this scene once it is
/// read, and shows how far the load has come on its bar.
class StartScreen : public Component {
    LS_COMPONENT(StartScreen)
  public:
    std::string levelName = "Garage";
    Ref<Slider> progressBar;  // from 0 to its maximum; may be absent
    Ref<Label> progressText;  // the same as "N%"; may be absent

    void Start() override;
    void Update() override;

  private:
    std::shared_ptr<SceneLoad> load_;
};

}  // namespace ls
