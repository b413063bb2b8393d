#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace ls {

class CarRotate;
class Label;
struct Catalog;

/// The garage's bike panel: highlights a bike of the catalog on the turntable with its name, its price
/// ("N COINS") and its lock, buys the highlighted bike with coins, and stores an owned highlighted bike
/// as "CurrentBike", the bike the next ride's spawn point creates.
class BikeSelect : public Component {
    LS_COMPONENT(BikeSelect)
  public:
    /// The panel of the garage scene (the share reward reaches it here); none outside the garage.
    static BikeSelect* bikeSelectInstance;

    Ref<CarRotate> turntable;  // found in the scene when not set
    Ref<Label> bikeName;
    Ref<Label> currentBikePrice;
    Ref<GameObject> lock;       // over the highlighted bike while it is not owned
    Ref<GameObject> buyButton;  // shown while the highlighted bike is not owned
    Ref<Label> totalCoins;      // the balance, written again after a purchase
    int currentID = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Highlights bike `id`; stores it as "CurrentBike" when it is owned.
    void SelectBike(int id);
    /// The next bike, from the last one bike 0; and the previous one, from bike 0 the last.
    void Next();
    void Previous();
    /// Buys the highlighted bike when it is not owned and the balance covers its price; it is then the
    /// chosen bike. Too few coins change nothing.
    void BuyCurrentBike();
    /// The share reward: bikes 0 to 3 are owned and bike 0 is chosen.
    void BuyBikeOnFB();

    int bikeCount() const;
    bool Owned(int id) const;

  private:
    void ShowHighlight();
    void ShowBalance();

    std::shared_ptr<const Catalog> catalog_;
};

}  // namespace ls
