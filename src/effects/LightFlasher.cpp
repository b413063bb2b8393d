/*
 * Flashes two lights in turn from one endless routine that Start launches. In a scene whose name
 * contains "Garage" it destroys its own object instead.
 */
#include "effects/LightFlasher.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(LightFlasher) {
    t.Field("t1", &LightFlasher::t1)
        .Field("t2", &LightFlasher::t2)
        .Field("l1", &LightFlasher::l1)
        .Field("l2", &LightFlasher::l2);
}

void LightFlasher::Start() {
    StartRoutine("Flash", Flash());
}

Routine LightFlasher::Flash() {
    if (engine().sceneName().find("Garage") != std::string::npos) {
        engine().Destroy(&gameObject());
        co_return;
    }
    // Until this wait ends, both lights keep the intensity they came with.
    co_await Wait(t1);
    // waits count game time, so a paused ride holds the lights as they are
    for (;;) {
        Show(1, 0);
        // t2 is how long l1 stays lit, and t1 how long l2 does.
        co_await Wait(t2);
        Show(0, 1);
        co_await Wait(t1);
    }
}

void LightFlasher::Show(float intensity1, float intensity2) {
    if (l1) l1->intensity = intensity1;
    if (l2) l2->intensity = intensity2;
}

}  // namespace ls
