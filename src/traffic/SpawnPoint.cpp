#include "traffic/SpawnPoint.h"

#include "data/Catalog.h"
#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(SpawnPoint) {
    t.Field("cars", &SpawnPoint::cars);
}

void SpawnPoint::Awake() {
    const int index = engine().prefs().GetInt(keys::kCurrentBike);
    if (cars.empty())
        SpawnFromCatalog(index);
    else
        SpawnFromList(index);
}

void SpawnPoint::SpawnFromCatalog(int index) {
    // a catalog that cannot be read has been named in the log, and lists no bikes
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    if (catalog->bikes.empty()) {
        Log::Error("spawn point '", gameObject().Path(), "': the catalog has no bikes: no rider is created");
        return;
    }
    if (!catalog->Bike(index)) {
        // a store from another build may name a bike this one does not have
        Log::Warn("stored \"CurrentBike\" ", index, " is not one of the ", catalog->bikes.size(),
                  " bikes of the catalog: riding bike 0");
        index = 0;
    }
    const CatalogBike& bike = *catalog->Bike(index);
    std::shared_ptr<const ObjectTemplate> tmpl;
    try {
        tmpl = engine().content().GetTemplate(bike.ride);
    } catch (const std::exception& e) {
        // a broken template: its own file is named
        Log::Error(engine().content().DocumentPath(Catalog::kFile).string(), ": entry 'bikes[", index,
                   "]': field 'ride': ", e.what(), ": no rider is created");
        return;
    }
    GameObject& rider = engine().Instantiate(*tmpl, transform().position(), transform().rotation());
    if (auto* controller = rider.GetComponent<BikeController>()) controller->catalogBike = index;
}

void SpawnPoint::SpawnFromList(int index) {
    if (index < 0 || index >= static_cast<int>(cars.size())) {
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
