#pragma once

#include <cstdint>
#include <string>

namespace ls {

/// The table of named event records that AnalyticsManager logs: each an event name, a parameter name
/// and a typed value. The records are shared and mutable: logging one writes its value first, so a record
/// keeps the last value logged.
class AnalyticEventParamNames {
  public:
    class EventParams {
      public:
        EventParams(std::string eventName, std::string parameterName);
        virtual ~EventParams() = default;
        std::string EventName;
        std::string ParameterName;
        /// The text form: "Event {0}, Param {1}, Value {2}" for the three kinds with a value.
        virtual std::string ToString() const;
    };
    class EventParamsInt : public EventParams {
      public:
        EventParamsInt(std::string eventName, std::string parameterName, int32_t value = 0);
        int32_t Value;
        std::string ToString() const override;
    };
    class EventParamsFloat : public EventParams {
      public:
        EventParamsFloat(std::string eventName, std::string parameterName, float value = 0);
        float Value;
        std::string ToString() const override;
    };
    class EventParamsString : public EventParams {
      public:
        EventParamsString(std::string eventName, std::string parameterName, std::string value = {});
        std::string Value;  // empty: none
        std::string ToString() const override;
    };

    static EventParamsString Internet;
    static EventParamsInt SessionCount;
    static EventParamsInt InstallDays;
    static EventParamsInt GameplayCount;
    // the rows below are part of the table, but no operation of the game logs them
    static EventParamsString ScreenButtonTapPlayArea;
    static EventParamsString ScreenButtonTapWelcomeBack;
    static EventParamsString ActivateBoost;
    static EventParamsString ScreenButtonTapDailyRewards;
    static EventParamsString ScreenButtonTapHireManager;
    static EventParamsString ScreenButtonTapUnlockProduct;
    static EventParamsString ScreenButtonTapIncreaseRevenue;
    static EventParamsString IncreaseProducingRevenue;
    static EventParamsString UpgradeRevenue;
    static EventParamsString ScreenButtonTapUpgradeLevel;
    static EventParamsString ScreenButtonTapCoins;
    static EventParamsString ScreenButtonTapSound;
    static EventParamsString ScreenButtonTapMusic;
    static EventParamsString SpinRewards;
    static EventParamsString SpinRewardButtonTap;
    static EventParamsString ScreenButtonTapSetting;
    static EventParamsString ScreenButtonTapRateUS;
    static EventParamsString ScreenButtonTapBoosts;
    static EventParamsString InappPurchased;
    static EventParamsString WelcomeBackCoins;
};

}  // namespace ls
