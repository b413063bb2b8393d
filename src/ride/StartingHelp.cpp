#include "ride/StartingHelp.h"

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

LS_REGISTER_COMPONENT(StartingHelp) {}

void StartingHelp::Start() {
    if (engine().prefs().GetInt(keys::kFirstHelp) == keys::kYes) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine("disableHelp", disableHelp());
}

Routine StartingHelp::disableHelp() {
    // game time: a pause holds the help on screen, and a ride left earlier shows it again next time
    co_await Wait(10.0);
    engine().prefs().SetInt(keys::kFirstHelp, keys::kYes);
    gameObject().SetActive(false);
}

}  // namespace ls
