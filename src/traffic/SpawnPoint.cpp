#include "traffic/SpawnPoint.h"

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/Content.h"

namespace ls {

LS_REGISTER_COMPONENT(SpawnPoint) {
    t.Field("cars", &SpawnPoint::cars);
}

void SpawnPoint::Awake() {
    if (cars.empty()) {
        Log::Error("spawn point '", gameObject().Path(), "' has no bikes: no rider is created");
        return;
    }
    int index = engine().prefs().GetInt(keys::kCurrentBike);
    if (index < 0 || index >= static_cast<int>(cars.size()) || !cars[index]) {
        // a store from another build may name a bike this one does not have
        Log::Warn("stored \"CurrentBike\" ", index, " is not one of the ", cars.size(),
                  " bikes: riding bike 0");
        index = 0;
    }
    if (!cars[index]) {
        Log::Error("spawn point '", gameObject().Path(), "' has no bike template at 0");
        return;
    }
    engine().Instantiate(*cars[index].tmpl, transform().position(), transform().rotation());
}

}  // namespace ls
