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
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        // a store from another build may name a bike this one does not have
        Log::Warn("stored \"CurrentBike\" ", index, " is not one of the ", cars.size(),
                  " bikes: riding bike 0");
        index = 0;
    }
    if (!cars[index]) {
        // a gap in the scene's list is the scene's mistake, not the store's
        bool fallBack = index != 0 && cars[0];
        Log::Error("spawn point '", gameObject().Path(), "': bike ", index, " of \"cars\" has no template",
                   fallBack ? ": riding bike 0" : ": no rider is created");
        if (!fallBack) return;
        index = 0;
    }
    engine().Instantiate(*cars[index].tmpl, transform().position(), transform().rotation());
}

}  // namespace ls
