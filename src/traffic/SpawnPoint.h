#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

/// Creates the rider: a copy of the chosen motorbike template at this object's place, when the ride
/// scene is created.
class SpawnPoint : public Component {
    LS_COMPONENT(SpawnPoint)
  public:
    std::vector<TemplateRef> cars;

    void Awake() override;
};

}  // namespace ls
