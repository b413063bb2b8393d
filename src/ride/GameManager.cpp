/*
 * Runs a ride from its opening to its payout. Start launches a routine that publishes Instance,
 * prepares the warning sound and, for the drive types with a clock, ticks checkpointTime down
 * until it calls EndGame. EndGame freezes game time, silences the engine and has FillResult turn
 * the rider's figures into label texts and a payment. The ended_ flag guards that path, and the
 * pause panel asks for it before it opens.
 */
#include "ride/GameManager.h"

#include <cmath>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "rider/BikeController.h"
#include "rider/VehicleAudio.h"
#include "services/AdManager.h"

namespace ls {

GameManager* GameManager::Instance = nullptr;

// A new label belongs both here and in LabelFields, which lists the labels by the same names.
LS_REGISTER_COMPONENT(GameManager) {
    t.Field("healthImage", &GameManager::healthImage)
        .Field("finishMenu", &GameManager::finishMenu)
        .Field("timeTrialMenu", &GameManager::timeTrialMenu)
        .Field("totalScoreText", &GameManager::totalScoreText)
        .Field("currentSpeedText", &GameManager::currentSpeedText)
        .Field("distanceText", &GameManager::distanceText)
        .Field("endMenuScore", &GameManager::endMenuScore)
        .Field("scoreText", &GameManager::scoreText)
        .Field("SecondIconAnim", &GameManager::SecondIconAnim)
        .Field("ComboIconAnim", &GameManager::ComboIconAnim)
        .Field("OppositeAnim", &GameManager::OppositeAnim)
        .Field("total100OverTime", &GameManager::total100OverTime)
        .Field("OppositeSide", &GameManager::OppositeSide)
        .Field("timeDownSound", &GameManager::timeDownSound)
        .Field("checkpointTime", &GameManager::checkpointTime)
        .Field("timeCountText", &GameManager::timeCountText)
        .Field("totalDistanceText", &GameManager::totalDistanceText)
        .Field("closeOverTakeText", &GameManager::closeOverTakeText)
        .Field("highSpeedText", &GameManager::highSpeedText)
        .Field("oppositeDirectionText", &GameManager::oppositeDirectionText)
        .Field("_totalDistanceText", &GameManager::_totalDistanceText)
        .Field("_closeOverTakeText", &GameManager::_closeOverTakeText)
        .Field("_highSpeedText", &GameManager::_highSpeedText)
        .Field("_oppositeDirectionText", &GameManager::_oppositeDirectionText)
        .Field("_TotalDollar", &GameManager::_TotalDollar);
}

namespace {
// An unset label is skipped, so a scene can leave out a readout and the reward is still worked out
// and paid.
void SetText(const Ref<Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}
void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// Drops the fraction instead of rounding: 396.9 coins read "$ 396".
std::string CoinText(float coins) {
    return "$ " + std::to_string(WholeNumber<long long>(coins));
}
}  // namespace

void GameManager::Start() {
    StartRoutine("Opening", Opening());
}

void GameManager::OnDestroy() {
    // If the next ride's manager has already set Instance, the outgoing one must not wipe it.
    if (Instance == this) Instance = nullptr;
}

Routine GameManager::Opening() {
    if (AdManager::Instance) AdManager::Instance->HideBanner();
    Instance = this;
    PrefStore& prefs = engine().prefs();
    bool timeTrial = prefs.GetInt(keys::kSelectedDriveType) == kTimeTrialDriveType;
    if (timeTrial) ShowCountdown();
    Show(timeTrialMenu, timeTrial);

    audioSourceTime = &gameObject().AddComponent<AudioSource>();
    audioSourceTime->playOnAwake = false;
    audioSourceTime->loop = true;
    audioSourceTime->clip = timeDownSound;
    audioSourceTime->spatialBlend = 0.0f;
    audioSourceTime->SetVolume(0.7f);

    totalScore = prefs.GetInt(keys::kCoins);
    SetText(totalScoreText, std::to_string(totalScore));

    // The rider is looked up only after this wait; an EndGame before that finds bikeController
    // empty and takes the score from the label instead.
    co_await EndOfFrame();
    bikeController = MakeRef(engine().FindObjectOfType<BikeController>());
    vehicleAudio = MakeRef(engine().FindObjectOfType<VehicleAudio>());

    int driveType = prefs.GetInt(keys::kSelectedDriveType);
    if (driveType == 0 || driveType == 1 || driveType == 3) co_return;
    // every other drive type counts down; the waits count game time, so a pause holds the countdown
    for (;;) {
        co_await Wait(1.0);
        // The ride ends below zero, not at it: from 100 the label reads 0 after the hundredth
        // wait, and the next one ends the ride.
        --checkpointTime;
        ShowCountdown();
        // The sound loops, so it starts once, on reaching 9, and the isPlaying test keeps later
        // ticks from starting it over.
        if (checkpointTime <= 9 && !audioSourceTime->isPlaying()) audioSourceTime->Play();
        if (checkpointTime < 0) {
            audioSourceTime->Stop();
            EndGame();
            co_return;
        }
    }
}

void GameManager::ShowCountdown() {
    SetText(timeCountText, std::to_string(checkpointTime) + " s");
}

void GameManager::CheckpointTime(int) {}

void GameManager::EndGame() {
    // a ride pays its reward once, however often something asks it to end
    if (ended_) return;
    // Set before the other steps, so that a call made from within them returns at once.
    ended_ = true;
    endedAt_ = engine().time().time;
    // This also holds a countdown still waiting in Opening when something else ended the ride.
    // PauseMenu::LeaveRide sets the scale back to 1.
    engine().time().timeScale = 0.0f;
    if (audioSourceTime) audioSourceTime->Stop();
    // the engine falls silent for good: nothing after the end (a pause, a respawn) turns it up again
    if (!vehicleAudio) vehicleAudio = MakeRef(engine().FindObjectOfType<VehicleAudio>());
    if (vehicleAudio) vehicleAudio->StopEngine();
    Show(healthImage, false);
    Show(finishMenu, true);
    // the ride's own score: the display's label lags behind it, and stops with the rider after a crash
    if (bikeController)
        SetText(endMenuScore, std::to_string(bikeController->currentScore));
    else if (endMenuScore && scoreText)
        endMenuScore->SetText(scoreText->text());
    FillResult();
    if (AdManager::Instance) {
        AdManager::Instance->ShowB();
        AdManager::Instance->ShowI();
    }
}

void GameManager::FillResult() {
    float d = 0, h = 0, o = 0;
    if (bikeController) {
        d = bikeController->distanceTravelled;
        h = bikeController->grandTimeTotal;
        o = bikeController->grandTimeTotalOppositeSide;
    } else {
        Log::Warn("ride ended without a rider: the result counts only the overtakes");
    }
    SetText(totalDistanceText, KilometresText(d));
    SetText(closeOverTakeText, std::to_string(totalOvertake));
    SetText(highSpeedText, FormatGrouped(h, 1));
    SetText(oppositeDirectionText, FormatGrouped(o, 1));

    // The reward cuts the distance to the same 10 m steps as KilometresText, so the kilometres
    // shown are the ones paid for.
    Reward reward = ComputeReward(d, totalOvertake, h, o);
    SetText(_totalDistanceText, CoinText(reward.distance));
    SetText(_closeOverTakeText, CoinText(reward.overtakes));
    SetText(_highSpeedText, CoinText(reward.highSpeed));
    SetText(_oppositeDirectionText, CoinText(reward.oncoming));
    SetText(_TotalDollar, std::to_string(reward.total));

    rewardPaid_ = reward.total;
    // Must stay behind EndGame's ended_ check, since a second run would pay again.
    PayDollars(engine().prefs(), reward.total);
}

// Counts whole steps of 10 m so that nothing is rounded up: 5049 m gives 504 steps, then 504 / 100
// = 5 and 504 % 100 = 4, padded to "5.04". A negative distance is held at "0.00".
std::string GameManager::KilometresText(float metres) {
    const long long tens = std::max(0LL, WholeNumber<long long>(std::floor(metres / 10.0f)));
    return std::to_string(tens / 100) + "." + ZeroPadded(tens % 100, 2);
}

// A kilometre pays 70 coins, an overtake 12, and a second 4.5 at high speed or 3.9 on the oncoming
// side. For 5678 m, 10 overtakes, 12.3 s and 5 s the parts are 396.9, 120, 55.35 and 19.5; their
// sum of 591.75 pays 591, though the truncated parts on the panel add up to 590.
GameManager::Reward GameManager::ComputeReward(float metres, int overtakes, float highSpeedSeconds,
                                               float oncomingSeconds) {
    Reward r;
    float kilometres = std::floor(metres / 10.0f) / 100.0f;
    r.distance = kilometres * 1000.0f * 0.07f;
    r.overtakes = static_cast<float>(overtakes) * 12.0f;
    r.highSpeed = static_cast<float>(RoundTo(highSpeedSeconds, 1)) * 4.5f;
    r.oncoming = static_cast<float>(RoundTo(oncomingSeconds, 1)) * 3.9f;
    // the parts are shown truncated one by one; the total is truncated once
    r.total = WholeNumber<int>(r.distance + r.overtakes + r.highSpeed + r.oncoming);
    return r;
}

// The names are string literals, so the views stay valid. The label pointers are not owned by the
// caller and are null where a field is unset.
std::vector<std::pair<std::string_view, const Label*>> GameManager::LabelFields() const {
    return {{"totalScoreText", totalScoreText.get()},
            {"currentSpeedText", currentSpeedText.get()},
            {"distanceText", distanceText.get()},
            {"endMenuScore", endMenuScore.get()},
            {"scoreText", scoreText.get()},
            {"total100OverTime", total100OverTime.get()},
            {"OppositeSide", OppositeSide.get()},
            {"timeCountText", timeCountText.get()},
            {"totalDistanceText", totalDistanceText.get()},
            {"closeOverTakeText", closeOverTakeText.get()},
            {"highSpeedText", highSpeedText.get()},
            {"oppositeDirectionText", oppositeDirectionText.get()},
            {"_totalDistanceText", _totalDistanceText.get()},
            {"_closeOverTakeText", _closeOverTakeText.get()},
            {"_highSpeedText", _highSpeedText.get()},
            {"_oppositeDirectionText", _oppositeDirectionText.get()},
            {"_TotalDollar", _TotalDollar.get()}};
}

}  // namespace ls
