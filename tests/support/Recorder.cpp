/*
 * Registers the recorder's fields by name and holds the one log that every recorder in the process
 * appends to.
 */
#include "support/Recorder.h"

#include "platform/core/Reflection.h"

namespace ls::test {

std::vector<std::string>& Recorder::Log() {
    static std::vector<std::string> log;
    return log;
}

LS_REGISTER_COMPONENT(Recorder) {
    t.Field("label", &Recorder::label);
    t.Field("counter", &Recorder::counter);
    t.Field("other", &Recorder::other);
}

}  // namespace ls::test
