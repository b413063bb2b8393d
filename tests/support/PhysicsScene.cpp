/*
 * Registers the physics probe with no fields to load by name.
 */
#include "support/PhysicsScene.h"

#include "platform/core/Reflection.h"

namespace ls::test {

LS_REGISTER_COMPONENT(PhysicsProbe) {}

}  // namespace ls::test
