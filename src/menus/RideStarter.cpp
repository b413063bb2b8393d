#include "menus/RideStarter.h"

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

namespace ls {

LS_REGISTER_COMPONENT(RideStarter) {
    t.Field("sceneName", &RideStarter::sceneName)
        .Field("balanceText", &RideStarter::balanceText)
        .Method("StartRide", &RideStarter::StartRide);
}

void RideStarter::Start() {
    if (balanceText) balanceText->SetText(std::to_string(engine().prefs().GetInt(keys::kDollars)));
}

void RideStarter::StartRide() {
    // a second press while the ride loads would only start the same load again
    if (loading_ && !loading_->isDone && loading_->error.empty()) return;
    loading_ = engine().LoadSceneAsync(sceneName);
}

}  // namespace ls
