#include "rider/Autopilot.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(Autopilot) {
    t.Field("holdThrottle", &Autopilot::holdThrottle)
        .Field("pressRetry", &Autopilot::pressRetry)
        .Field("retryDelay", &Autopilot::retryDelay);
}

void Autopilot::Update() {
    // the bike appears with the scene and reappears with a new one: look again only when it is gone
    if (!bike_) bike_ = MakeRef(engine().FindObjectOfType<BikeController>());
    if (bike_) bike_->isThrottle = holdThrottle;
    if (pressRetry) RetryWhenEnded();
}

void Autopilot::RetryWhenEnded() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->finishMenu || !manager->finishMenu->activeInHierarchy()) {
        endSeenAt_ = -1;
        return;
    }
    // the game stands still behind the result panel: count the wall clock, as a player would
    const double now = engine().time().unscaledTime;
    if (endSeenAt_ < 0) endSeenAt_ = now;
    if (now - endSeenAt_ < retryDelay) return;
    endSeenAt_ = -1;
    if (Transform* retry = manager->finishMenu->transform().Find("RetryButton"))
        if (auto* button = retry->gameObject().GetComponent<Button>()) button->OnSubmit();
}

}  // namespace ls
