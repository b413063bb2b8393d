/*
 * Registers the base's light-map identifier as a reflected field.
 */
#include "effects/LightmapBase.h"

#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(LightmapBase) {
    t.Field("lightmapId", &LightmapBase::lightmapId);
}

}  // namespace ls
