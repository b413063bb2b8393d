#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ls {

class GameManager;
class RoadManager;

/// The trigger volume of a road segment. When the rider enters it, the next segment of the shared
/// cycle is laid directly ahead of this one; shortly after the segment appears its own traffic starts
/// driving, and its `vehicles` group is set free of it.
class NextTrigger : public Component {
    LS_COMPONENT(NextTrigger)
  public:
    std::vector<std::string> roadPrefabs;
    Ref<Transform> root;
    float startDelay = 1.0f;
    int chechpointTime = 30;
    Ref<Transform> vehicles;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    Routine Opening();
    void FindManagers();
    void AdvanceIndex();
    void LayNextSegment(const std::string& name);

    Ref<RoadManager> roadManager;
    Ref<GameManager> gameManager;
    // each fault of the scene's data is logged once
    bool warnedNoManager_ = false;
    bool warnedNoNames_ = false;
    bool warnedNoLength_ = false;
};

}  // namespace ls
