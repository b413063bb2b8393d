/*
 * Makes roadIndex settable by name; the missing-template set stays unregistered.
 */
#include "ride/RoadManager.h"

#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(RoadManager) {
    t.Field("roadIndex", &RoadManager::roadIndex);
}

}  // namespace ls
