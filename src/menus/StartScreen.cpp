#include "menus/StartScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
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
        Log::Error("start screen: cannot load \"", levelName, "\": ", load_->error);
        load_.reset();
        return;
    }
    if (progressBar) progressBar->SetValueWithoutNotify(load_->progress * progressBar->maxValue());
    if (progressText) progressText->SetText(std::to_string(static_cast<int>(load_->progress * 100)) + "%");
}

}  // namespace ls
