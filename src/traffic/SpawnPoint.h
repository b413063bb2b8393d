#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

/// Creates the rider when the ride scene is created: a copy, at this object's place, of the ride template
/// of the catalog's bike that "CurrentBike" names. A scene that lists bikes of its own in `cars` (a test
/// ride) rides those instead, outside the catalog.
class SpawnPoint : public Component {
    LS_COMPONENT(SpawnPoint)
  public:
    std::vector<TemplateRef> cars;

    void Awake() override;

  private:
    void SpawnFromList(int index);
    void SpawnFromCatalog(int index);
};

}  // namespace ls
