/*
 * Starts a routine that waits out lifeTime and then destroys the whole game object, not just this
 * component.
 */
#include "traffic/TimedObjectDestroyer.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(TimedObjectDestroyer) {
    t.Field("lifeTime", &TimedObjectDestroyer::lifeTime);
}

void TimedObjectDestroyer::Start() {
    StartRoutine("DestroyLater", DestroyLater());
}

Routine TimedObjectDestroyer::DestroyLater() {
    co_await Wait(lifeTime);
    engine().Destroy(&gameObject());
}

}  // namespace ls
