/*
 * Builds the event records as static objects and gives each kind its constructor and text form. A
 * kind with a value hands its two names to EventParams and keeps a typed Value beside them;
 * ToString passes all three through TextForm. The strings in the rows are the names handed to the
 * sink, so editing one changes what is reported. The records are built during static
 * initialisation, so a static initialiser in another source file can't rely on them yet.
 */
#include "services/AnalyticEventParamNames.h"

#include <charconv>
#include <utility>

namespace ls {

namespace {
// The session_count record holding 3 gives "Event session_count, Param count, Value 3".
std::string TextForm(const std::string& event, const std::string& parameter, const std::string& value) {
    return "Event " + event + ", Param " + parameter + ", Value " + value;
}
}  // namespace

using Names = AnalyticEventParamNames;

Names::EventParams::EventParams(std::string eventName, std::string parameterName)
    : EventName(std::move(eventName)), ParameterName(std::move(parameterName)) {}

std::string Names::EventParams::ToString() const {
    // a record of no kind has only the name of its class as its text form
    return "AnalyticEventParamNames+EventParams";
}

Names::EventParamsInt::EventParamsInt(std::string eventName, std::string parameterName, int32_t value)
    : EventParams(std::move(eventName), std::move(parameterName)), Value(value) {}

std::string Names::EventParamsInt::ToString() const {
    return TextForm(EventName, ParameterName, std::to_string(Value));
}

Names::EventParamsFloat::EventParamsFloat(std::string eventName, std::string parameterName, float value)
    : EventParams(std::move(eventName), std::move(parameterName)), Value(value) {}

std::string Names::EventParamsFloat::ToString() const {
    // the shortest text that reads back as the same float
    char text[32];
    // At most nine significant digits, a sign, a point and an exponent make about 15 characters,
    // so the buffer can't run out and only the end pointer is used. 0.1f gives "0.1", where
    // std::to_string would give "0.100000".
    const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
    // to_chars writes no terminating zero, so the string is built from the two pointers.
    return TextForm(EventName, ParameterName, std::string(text, end));
}

Names::EventParamsString::EventParamsString(std::string eventName, std::string parameterName,
                                            std::string value)
    : EventParams(std::move(eventName), std::move(parameterName)), Value(std::move(value)) {}

std::string Names::EventParamsString::ToString() const {
    // An empty Value leaves nothing after "Value ".
    return TextForm(EventName, ParameterName, Value);
}

// The values in these first four rows only fill the records until AnalyticsManager writes the
// current status or count into them.
Names::EventParamsString Names::Internet{"internet", "action", "on"};
Names::EventParamsInt Names::SessionCount{"session_count", "count", 0};
Names::EventParamsInt Names::InstallDays{"install_day", "day_count", 0};
Names::EventParamsInt Names::GameplayCount{"gameplay", "gplay_count", 0};
// With no third argument Value starts empty. Rows may share an event name, as the
// "screen_button_tap" ones do, and then only the parameter name tells them apart.
Names::EventParamsString Names::ScreenButtonTapPlayArea{"screen_button_tap", "play_area"};
Names::EventParamsString Names::ScreenButtonTapWelcomeBack{"screen_button_tap", "welome_back"};
Names::EventParamsString Names::ActivateBoost{"activate_boost", "boost_rate"};
Names::EventParamsString Names::ScreenButtonTapDailyRewards{"screen_button_tap", "daily_rewards"};
Names::EventParamsString Names::ScreenButtonTapHireManager{"hire_manager", "manager"};
Names::EventParamsString Names::ScreenButtonTapUnlockProduct{"unlock_product", "unlock"};
Names::EventParamsString Names::ScreenButtonTapIncreaseRevenue{"increase_revenue", "revenue"};
Names::EventParamsString Names::IncreaseProducingRevenue{"increase_producing_revenue", "revenue"};
Names::EventParamsString Names::UpgradeRevenue{"upgrade_revenue", "revenue"};
Names::EventParamsString Names::ScreenButtonTapUpgradeLevel{"upgrade_level", "level"};
Names::EventParamsString Names::ScreenButtonTapCoins{"tap_coins", "tap"};
Names::EventParamsString Names::ScreenButtonTapSound{"sound_on_off", "sound"};
Names::EventParamsString Names::ScreenButtonTapMusic{"music_on_off", "music"};
Names::EventParamsString Names::SpinRewards{"spin_rewards", "rewards"};
Names::EventParamsString Names::SpinRewardButtonTap{"screen_button_tap", "spin_reward"};
Names::EventParamsString Names::ScreenButtonTapSetting{"screen_button_tap", "setting"};
Names::EventParamsString Names::ScreenButtonTapRateUS{"screen_button_tap", "RateUS"};
Names::EventParamsString Names::ScreenButtonTapBoosts{"screen_button_tap", "boosts"};
Names::EventParamsString Names::InappPurchased{"in_app_purchased", "in_apps"};
Names::EventParamsString Names::WelcomeBackCoins{"welcome_back_coins", "offline_coins"};

}  // namespace ls
