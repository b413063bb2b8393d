/*
 * Registers the speed pin, with its speed as a named field.
 */
#include "support/RideFixture.h"

namespace ls::test {

LS_REGISTER_COMPONENT(SpeedPin) {
    t.Field("speed", &SpeedPin::speed);
}

}  // namespace ls::test
