#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class Label;

/// The garage's turntable: one looks-only model per bike of the catalog stands in a row along z under
/// `shelf`; the shown one turns slowly, the platform `root` slides under it, and `CarNameUI` names it
/// "Vehcile N". Each model stands on a stand of its own named after the bike, which is what turns; the
/// models carry no physics, controls or scoring. A scene that lists objects of its own in `cars` shows
/// those instead.
class CarRotate : public Component {
    LS_COMPONENT(CarRotate)
  public:
    float rotateSpeed = 10.0f;  // degrees per second
    Ref<Label> CarNameUI;
    Ref<Transform> root;   // the platform
    Ref<Transform> shelf;  // where the catalog's models are placed, one every `spacing` metres along z
    float spacing = 6.0f;
    Vec3 modelOffset{0, 0, -0.7f};  // a model's place on its stand, so that it turns about its middle
    std::vector<Ref<GameObject>> cars;
    int currentCar = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The previous model; from model 0 the last one.
    void Right();
    /// The next model; from the last one model 0.
    void Left();
    /// Shows model `index` (the garage's highlight); an index outside the list is refused.
    void Show(int index);
    /// Names the shown model and turns the others back to their resting angle; the argument is unused.
    void ActiveCurrentCar(int current);

    int count() const { return static_cast<int>(cars.size()); }

  private:
    void PlaceCatalogModels();

    Vec3 position_;     // the platform's place when the turntable started, under model 0
    float firstZ_ = 0;  // model 0's z then
    bool started_ = false;
};

}  // namespace ls
