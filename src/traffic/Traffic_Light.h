#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "traffic/TrafficCar.h"

namespace ls {

class Light;

/// One lamp of a traffic car: brake lamps follow the car's brake flag, indicators blink for a lane
/// change or as hazard lights, headlamps stay as placed. Lamps fade rather than switch. The light
/// illuminates nothing; its glow mesh makes it seen.
class Traffic_Light : public Component {
    LS_COMPONENT(Traffic_Light)
  public:
    enum class LightType { HeadLight = 0, BrakeLight = 1, Indicator = 2 };

    LightType lightType = LightType::HeadLight;
    float inertia = 1.0f;
    TrafficCar::IndicatorsOn indicatorsOn = TrafficCar::IndicatorsOn::Off;

    void Start() override;
    void Update() override;

  private:
    void UpdateIndicator(float dt);
    void Blink(float dt);
    void FadeTowards(float target, float dt);

    TrafficCar* carController = nullptr;
    Light* _light = nullptr;
    // the lamp's intensity as this lamp last wrote it, and which side of the car it sits on: a lamp at
    // rest reads and writes nothing but itself and its car, so a long line of traffic costs less
    float intensity_ = 0;
    bool onLeft_ = false, onRight_ = false;
};

template <>
struct EnumNames<Traffic_Light::LightType> {
    static constexpr std::array<std::string_view, 3> names{"HeadLight", "BrakeLight", "Indicator"};
};

}  // namespace ls
