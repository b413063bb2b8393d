#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ls {

class Animation;
class AudioSource;
class BikeController;
class Label;
class VehicleAudio;

/// The ride as a whole: the selected drive type, the time trial's countdown, the head-up display's
/// labels and icons that the bike writes, and the end of the ride with its result and coin reward.
class GameManager : public Component {
    LS_COMPONENT(GameManager)
  public:
    Ref<GameObject> healthImage;
    Ref<GameObject> finishMenu;
    Ref<GameObject> timeTrialMenu;
    Ref<Label> totalScoreText;
    Ref<Label> currentSpeedText;
    Ref<Label> distanceText;
    Ref<Label> endMenuScore;
    Ref<Label> scoreText;
    Ref<Animation> SecondIconAnim;
    Ref<Animation> ComboIconAnim;
    Ref<Animation> OppositeAnim;
    Ref<Label> total100OverTime;
    Ref<Label> OppositeSide;
    int totalScore = 0;
    AudioClipRef timeDownSound;
    int checkpointTime = 100;
    Ref<Label> timeCountText;
    Ref<Label> totalDistanceText;
    Ref<Label> closeOverTakeText;
    Ref<Label> highSpeedText;
    Ref<Label> oppositeDirectionText;
    Ref<Label> _totalDistanceText;
    Ref<Label> _closeOverTakeText;
    Ref<Label> _highSpeedText;
    Ref<Label> _oppositeDirectionText;
    Ref<Label> _TotalDollar;
    int totalOvertake = 0;

    /// The running ride's manager.
    static GameManager* Instance;

    void Start() override;
    void OnDestroy() override;

    /// Ends the ride: freezes the game, fills the result panel and pays the reward into "Dollars".
    void EndGame();
    /// Road segments report their checkpoint time here; passing one adds no time.
    void CheckpointTime(int timeAdd);

    /// Coins a ride earns, in single precision as the result panel shows them.
    struct Reward {
        float distance = 0, overtakes = 0, highSpeed = 0, oncoming = 0;
        int total = 0;
    };
    static Reward ComputeReward(float metres, int overtakes, float highSpeedSeconds, float oncomingSeconds);
    /// Kilometres truncated to two decimals ("5.67" for 5678 m).
    static std::string KilometresText(float metres);

    /// Whether EndGame has run, and the scaled game time at which it did.
    bool ended() const { return ended_; }
    double endedAt() const { return endedAt_; }
    /// The coins EndGame paid into "Dollars"; 0 before the end.
    int rewardPaid() const { return rewardPaid_; }
    /// Every label field by its name, for reports.
    std::vector<std::pair<std::string_view, const Label*>> LabelFields() const;

  private:
    Routine Opening();
    Routine Countdown();
    void ShowCountdown();
    void FillResult();

    AudioSource* audioSourceTime = nullptr;
    Ref<BikeController> bikeController;
    Ref<VehicleAudio> vehicleAudio;
    bool ended_ = false;
    double endedAt_ = 0;
    int rewardPaid_ = 0;
};

}  // namespace ls
