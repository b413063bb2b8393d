/*
 * Writes each UI call as text into one static log that every probe shares, so entries outlive a
 * scene until a caller clears them.
 */
#include "support/UiProbe.h"

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls::test {

std::vector<std::string>& UiProbe::Log() {
    static std::vector<std::string> log;
    return log;
}

void UiProbe::Steer(float value) {
    // Stream formatting keeps the text short: 0.5f logs as "Steer(0.5)", where std::to_string
    // would give "0.500000".
    std::ostringstream out;
    out << "Steer(" << value << ")";
    Log().push_back(out.str());
}

void UiProbe::Show(GameObject* object) {
    Log().push_back("Show(" + (object ? object->name() : std::string("null")) + ")");
}

void UiProbe::Open(GameObject* object) {
    Log().push_back("Open(" + (object ? object->name() : std::string("null")) + ")");
    if (object) object->SetActive(true);
}

void UiProbe::Reload() {
    // Logged before the load, which replaces the scene this probe belongs to; no member is touched
    // afterwards.
    Log().push_back("Reload");
    engine().LoadSceneNow("CoreOther");
}

LS_REGISTER_COMPONENT(UiProbe) {
    t.Method("Click", &UiProbe::Click)
        .Method("Flag", &UiProbe::Flag)
        .Method("Steer", &UiProbe::Steer)
        .Method("Choose", &UiProbe::Choose)
        .Method("Say", &UiProbe::Say)
        .Method("Show", &UiProbe::Show)
        .Method("Reload", &UiProbe::Reload)
        .Method("Open", &UiProbe::Open);
}

}  // namespace ls::test
