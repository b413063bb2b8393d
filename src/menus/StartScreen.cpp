/*
 * Starts a background scene load, then copies its progress to a bar and a label on each update
 * until the load fails or the scene is replaced.
 */
#include "menus/StartScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace ls {

LS_REGISTER_COMPONENT(StartScreen) {
    t.Field("levelName", &StartScreen::levelName)
        .Field("progressBar", &StartScreen::progressBar)
        .Field("progressText", &StartScreen::progressText);
}

void StartScreen::Start() {
    load_ = engine().LoadSceneAsync(levelName);
}

void StartScreen::Update() {
    if (!load_) return;
    if (!load_->error.empty()) {
        // without the garage there is nothing to play: the game stops and says why
        const std::string failure = "start screen: cannot load \"" + levelName + "\": " + load_->error;
        if (Shell* shell = engine().FindService<Shell>())
            shell->Fail(failure);
        else
            Log::Error(failure);
        // Dropping the load makes later updates return at once, so the failure is reported a
        // single time.
        load_.reset();
        return;
    }
    if (progressBar) progressBar->SetValueWithoutNotify(load_->progress * progressBar->maxValue());
    // The cast cuts off the fraction: 0.999 shows as 99%, and 100% appears only at full progress.
    if (progressText) progressText->SetText(std::to_string(static_cast<int>(load_->progress * 100)) + "%");
}

}  // namespace ls
