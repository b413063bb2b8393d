/*
 * Turns a difficulty choice into a stored preference and a background scene load, and keeps the
 * realistic-control toggle and its stored value in step.
 */
#include "menus/GameMode.h"

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Toggle.h"

namespace ls {

LS_REGISTER_COMPONENT(GameMode) {
    t.Field("loading", &GameMode::loading)
        .Field("levelNames", &GameMode::levelNames)
        .Field("realisticControl", &GameMode::realisticControl)
        .Method("SelectDifficulty", &GameMode::SelectDifficulty)
        .Method("SetRealisticControl", &GameMode::SetRealisticControl);
}

void GameMode::Start() {
    if (realisticControl && engine().prefs().GetInt(keys::kRealisticControl) == keys::kYes)
        realisticControl->SetIsOnWithoutNotify(true);
}

// The stored id is checked before anything is written, so a refused call leaves the old difficulty
// in place: with 4 scene names, ids 0 to 3 pass and 4 is refused. load_ keeps the running load,
// and calls made before it is done are dropped.
void GameMode::SelectDifficulty(int level) {
    if (load_ && !load_->isDone) return;
    PrefStore& prefs = engine().prefs();
    const int id = prefs.GetInt(keys::kLevelId);
    if (id < 0 || id >= static_cast<int>(levelNames.size())) {
        Log::Warn("game mode: stored ", keys::kLevelId, " ", id, " names none of its ", levelNames.size(),
                  " scenes; nothing loaded");
        return;
    }
    prefs.SetInt(keys::kDifficulty, level);
    if (loading) loading->SetActive(true);
    load_ = engine().LoadSceneAsync(levelNames[id]);
}

void GameMode::SetRealisticControl() {
    StartRoutine("save_Control", save_Control());
}

// Reads the toggle only once the frame has ended; without a toggle the stored value stays.
Routine GameMode::save_Control() {
    co_await EndOfFrame();
    if (realisticControl)
        engine().prefs().SetInt(keys::kRealisticControl, realisticControl->isOn() ? keys::kYes : 0);
}

}  // namespace ls
