#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/AnalyticsSink.h"
#include "services/AnalyticEventParamNames.h"

namespace ls {

/// The façade over the analytics sink: logs the records of AnalyticEventParamNames, whose parameters
/// wait in a pending list until an event is sent, sets user properties, and holds back every call made
/// before the sink is ready. Its state lives as long as the run: the first manager of an engine starts it
/// afresh (every launch starts from the same values) and binds the façade to that engine's sink.
///
/// Every call, the sink's answers included, comes on the main thread, so the held-back actions are a
/// plain list.
class AnalyticsManager : public Component {
    LS_COMPONENT(AnalyticsManager)
  public:
    static AnalyticsManager* instance;
    static std::string currentEvent;
    static std::vector<AnalyticsParameter> listOfParams;
    static int SessionCount;
    static bool IsFirebaseInitied;
    static int InstallDays;
    static int GameplayCount;
    static int ConsecutiveDaysPlayed;
    static int DaysSinceLastPlay;
    static std::vector<std::function<void()>> OnFirebaseInitedAction;

    void Awake() override;
    void OnDestroy() override;

    /// The launch report: the session's count, the app-open event, and either the same-day event or the
    /// first-launch-of-a-day event with the days since "LastPlayed".
    void DoAfterFirebaseInit();

    static void SendSessionCount();
    static void SendAppOpen();
    static void SendInstallDays();
    static void SendGameplayCount();
    static void OnInternetStatusChanged(bool reachable);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void SetUserProperty(const std::string& name, int value);
    static void LogFireBaseEvent(AnalyticEventParamNames::EventParams& record, bool fireImmediate);
    static void LogFireBaseEvent(AnalyticEventParamNames::EventParamsInt& record, int value,
                                 bool fireImmediate);
    static void LogFireBaseEvent(AnalyticEventParamNames::EventParamsString& record, const std::string& value,
                                 bool fireImmediate);
    static void LogFireBaseEvent(AnalyticEventParamNames::EventParamsFloat& record, float value,
                                 bool fireImmediate);
    static void FireFireBaseInitedAction();

    /// "LastPlayed" holds a day as "yyyy-MM-dd" (2027-01-02): one fixed short date, whatever the machine's
    /// locale, so that a date stored under one reads the same under another.
    static std::string ShortDate(std::chrono::sys_days day);
    /// The day a text in that form names; none for anything else (another form, a day that does not exist).
    static std::optional<std::chrono::sys_days> ParseShortDate(std::string_view text);
    /// Today on the machine's clock, in its time zone.
    static std::chrono::sys_days Today();

  private:
    /// Runs `action` now when the sink is ready, else keeps it until it is.
    static void WhenReady(std::function<void()> action);
    static void Send(const std::string& eventName);

    static AnalyticsSink* sink_;
};

}  // namespace ls
