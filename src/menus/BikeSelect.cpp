#include "menus/BikeSelect.h"

#include <algorithm>
#include <string>

#include "data/Catalog.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/CarRotate.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

namespace ls {

namespace {
// The bikes the share reward unlocks: 0 to 3.
constexpr int kSharedBikes = 4;
}  // namespace

BikeSelect* BikeSelect::bikeSelectInstance = nullptr;

LS_REGISTER_COMPONENT(BikeSelect) {
    t.Field("turntable", &BikeSelect::turntable)
        .Field("bikeName", &BikeSelect::bikeName)
        .Field("currentBikePrice", &BikeSelect::currentBikePrice)
        .Field("lock", &BikeSelect::lock)
        .Field("buyButton", &BikeSelect::buyButton)
        .Field("totalCoins", &BikeSelect::totalCoins)
        .Method("SelectBike", &BikeSelect::SelectBike)
        .Method("Next", &BikeSelect::Next)
        .Method("Previous", &BikeSelect::Previous)
        .Method("BuyCurrentBike", &BikeSelect::BuyCurrentBike)
        .Method("BuyBikeOnFB", &BikeSelect::BuyBikeOnFB);
}

void BikeSelect::Awake() {
    bikeSelectInstance = this;
    // a catalog that cannot be read has been named in the log, and lists no bikes
    catalog_ = Catalog::OfOrEmpty(engine().content());
}

void BikeSelect::OnDestroy() {
    if (bikeSelectInstance == this) bikeSelectInstance = nullptr;
}

int BikeSelect::bikeCount() const {
    return catalog_ ? static_cast<int>(catalog_->bikes.size()) : 0;
}

bool BikeSelect::Owned(int id) const {
    return engine().prefs().GetInt(keys::Indexed(keys::kBikePrefix, id)) == keys::kYes;
}

void BikeSelect::Start() {
    if (!turntable) turntable = MakeRef(engine().FindObjectOfType<CarRotate>());
    currentID = engine().prefs().GetInt(keys::kCurrentBike);
    if (bikeCount() > 0 && !catalog_->Bike(currentID)) {
        // a store from another build may name a bike this one does not have; the stored choice stays
        Log::Warn("stored \"CurrentBike\" ", currentID, " is not one of the ", bikeCount(),
                  " bikes of the catalog: the garage shows bike 0");
        currentID = 0;
    }
    ShowHighlight();
    ShowBalance();
}

void BikeSelect::SelectBike(int id) {
    if (!catalog_ || !catalog_->Bike(id)) {
        Log::Warn("bike panel '", gameObject().Path(), "': there is no bike ", id, " of ", bikeCount());
        return;
    }
    currentID = id;
    ShowHighlight();
    // a locked bike is only looked at: the next ride keeps the last owned bike that was chosen
    if (Owned(id)) engine().prefs().SetInt(keys::kCurrentBike, id);
}

void BikeSelect::Next() {
    if (bikeCount() == 0) return;
    SelectBike(currentID + 1 < bikeCount() ? currentID + 1 : 0);
}

void BikeSelect::Previous() {
    if (bikeCount() == 0) return;
    SelectBike(currentID > 0 ? currentID - 1 : bikeCount() - 1);
}

void BikeSelect::BuyCurrentBike() {
    const CatalogBike* bike = catalog_ ? catalog_->Bike(currentID) : nullptr;
    if (!bike) return;
    // the store checks ownership and the balance it holds now, and spends in one transaction
    if (!TryPurchase(engine().prefs(), keys::Indexed(keys::kBikePrefix, currentID), bike->price)) return;
    engine().prefs().SetInt(keys::kCurrentBike, currentID);
    ShowHighlight();
    ShowBalance();
}

void BikeSelect::BuyBikeOnFB() {
    UnlockFirst(engine().prefs(), keys::kBikePrefix, std::min(kSharedBikes, bikeCount()), keys::kCurrentBike);
    // the highlighted bike may lie beyond the reward: its lock and buy button follow what it is now
    ShowHighlight();
}

void BikeSelect::ShowHighlight() {
    const CatalogBike* bike = catalog_ ? catalog_->Bike(currentID) : nullptr;
    if (!bike) return;
    const bool owned = Owned(currentID);
    if (bikeName) bikeName->SetText(bike->name);
    if (currentBikePrice) currentBikePrice->SetText(std::to_string(bike->price) + " COINS");
    if (lock) lock->SetActive(!owned);
    if (buyButton) buyButton->SetActive(!owned);
    if (turntable && currentID < turntable->count()) turntable->Show(currentID);
}

void BikeSelect::ShowBalance() {
    if (totalCoins) totalCoins->SetText(std::to_string(engine().prefs().GetInt(keys::kDollars)));
}

}  // namespace ls
