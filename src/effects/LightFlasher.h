#pragma once

#include "platform/core/Component.h"
#include "platform/render/Light.h"

namespace ls {

/// Flashes two lights by turns, `l1` lit for `t2` seconds and then `l2` for `t1` seconds, for as long
/// as its object lives: the beacons of road works and emergency cars. In the garage scene it removes
/// its own object instead, so a flashing prop shown there stays dark and costs nothing.
class LightFlasher : public Component {
    LS_COMPONENT(LightFlasher)
  public:
    float t1 = 0.5f;
    float t2 = 0.5f;
    Ref<Light> l1;
    Ref<Light> l2;

    void Start() override;

  private:
    Routine Flash();
    void Show(float intensity1, float intensity2);
};

}  // namespace ls
