/*
 * Turns event records into sink calls in two stages, both over static state. Logging and property
 * calls go through WhenReady, which runs them at once when IsFirebaseInitied is set and otherwise
 * queues them for FireFireBaseInitedAction; SendAppOpen alone goes straight to the sink. Once
 * running, LogFireBaseEvent adds a parameter to listOfParams, and Send hands the whole list over
 * under one event name and empties it. Awake has to come before any of this, since it resets the
 * state and finds the sink.
 */
#include "services/AnalyticsManager.h"

#include <ctime>
#include <utility>

#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

LS_REGISTER_COMPONENT(AnalyticsManager) {}

using Names = AnalyticEventParamNames;
using namespace std::chrono;

AnalyticsManager* AnalyticsManager::instance = nullptr;
std::string AnalyticsManager::currentEvent;
std::vector<AnalyticsParameter> AnalyticsManager::listOfParams;
int AnalyticsManager::SessionCount = 0;
bool AnalyticsManager::IsFirebaseInitied = false;
int AnalyticsManager::InstallDays = 0;
int AnalyticsManager::GameplayCount = 0;
int AnalyticsManager::ConsecutiveDaysPlayed = 0;
int AnalyticsManager::DaysSinceLastPlay = 0;
std::vector<std::function<void()>> AnalyticsManager::OnFirebaseInitedAction;
AnalyticsSink* AnalyticsManager::sink_ = nullptr;

void AnalyticsManager::Awake() {
    // A further manager must not reset counts and pending parameters that are already in use.
    if (instance) return;
    instance = this;
    // a new run: the state every launch starts from
    currentEvent.clear();
    listOfParams.clear();
    SessionCount = InstallDays = GameplayCount = ConsecutiveDaysPlayed = DaysSinceLastPlay = 0;
    IsFirebaseInitied = false;
    OnFirebaseInitedAction.clear();
    sink_ = engine().FindService<AnalyticsSink>();
}

void AnalyticsManager::OnDestroy() {
    // Only the manager that bound the sink unbinds it. The counts and IsFirebaseInitied keep their
    // values until the next Awake; calls made meanwhile find sink_ null and reach no sink.
    if (instance != this) return;
    instance = nullptr;
    sink_ = nullptr;
    OnFirebaseInitedAction.clear();
}

void AnalyticsManager::DoAfterFirebaseInit() {
    // This goes first for two reasons: the property below reads SessionCount at the call, so it
    // must already be raised to 1, and the "count" parameter has to be pending when a later event
    // is sent.
    SendSessionCount();
    SendAppOpen();
    SetUserProperty("session_count", SessionCount);
    PrefStore& prefs = engine().prefs();
    // Text that doesn't parse, an empty one included, counts as 0001-01-01, so the launch takes
    // the path of a new day: on 2027-01-02 the difference is 739982 days.
    const sys_days lastPlayed =
        ParseShortDate(prefs.GetString(keys::kLastPlayed)).value_or(sys_days{year{1} / January / 1});
    const sys_days today = Today();
    // Calendar days are compared, not hours: a launch at 23:59 and the next at 00:01 are one day
    // apart. A clock set back gives a negative number, which is treated as the same day.
    const int days = static_cast<int>((today - lastPlayed).count());
    if (days < 1) {
        SendGameplayCount();
        return;
    }
    SendInstallDays();
    if (days == 1) {
        ++ConsecutiveDaysPlayed;
        SetUserProperty("consec_days_played", ConsecutiveDaysPlayed);
    } else {
        DaysSinceLastPlay = days;
        SetUserProperty("days_since_lastplay", DaysSinceLastPlay);
    }
    // Stored only on a new day, after the old date has been used; a second launch today then gets
    // 0 and sends the gameplay event instead.
    prefs.SetString(keys::kLastPlayed, ShortDate(today));
}

void AnalyticsManager::SendSessionCount() {
    WhenReady([] {
        ++SessionCount;
        // Not sent by itself: "count" stays in listOfParams and travels with the next event sent,
        // so a same-day launch report sends "gameplay" with count 1 and gplay_count 1.
        LogFireBaseEvent(Names::SessionCount, SessionCount, false);
    });
}

void AnalyticsManager::SendAppOpen() {
    // past the pending list and the holding back, at once
    if (sink_) sink_->LogAppOpen();
}

void AnalyticsManager::SendInstallDays() {
    WhenReady([] {
        ++InstallDays;
        LogFireBaseEvent(Names::InstallDays, InstallDays, true);
    });
}

void AnalyticsManager::SendGameplayCount() {
    WhenReady([] {
        ++GameplayCount;
        LogFireBaseEvent(Names::GameplayCount, GameplayCount, true);
    });
}

void AnalyticsManager::OnInternetStatusChanged(bool reachable) {
    // The status is captured by value and written to the shared record only when the action runs,
    // so an "off" and an "on" that were both held back each keep their own value.
    WhenReady(
        [reachable] { LogFireBaseEvent(Names::Internet, std::string(reachable ? "on" : "off"), true); });
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
    WhenReady([name, value] {
        if (sink_) sink_->SetUserProperty(name, value);
    });
}

void AnalyticsManager::SetUserProperty(const std::string& name, int value) {
    SetUserProperty(name, std::to_string(value));
}

void AnalyticsManager::LogFireBaseEvent(Names::EventParams& record, bool fireImmediate) {
    // The record is held by reference and its value read when the action runs, so it must outlive
    // the queue, as the static records do.
    WhenReady([&record, fireImmediate] {
        if (auto* i = dynamic_cast<Names::EventParamsInt*>(&record))
            listOfParams.push_back({record.ParameterName, int64_t{i->Value}});
        else if (auto* f = dynamic_cast<Names::EventParamsFloat*>(&record))
            listOfParams.push_back({record.ParameterName, double{f->Value}});
        else if (auto* s = dynamic_cast<Names::EventParamsString*>(&record))
            listOfParams.push_back({record.ParameterName, s->Value});
        else
            Log::Debug("Unknown event type");
        // A record of no known kind adds no parameter, but its event is still sent with whatever
        // is pending.
        if (fireImmediate) Send(record.EventName);
    });
}

void AnalyticsManager::LogFireBaseEvent(Names::EventParamsInt& record, int value, bool fireImmediate) {
    record.Value = value;
    LogFireBaseEvent(static_cast<Names::EventParams&>(record), fireImmediate);
}

void AnalyticsManager::LogFireBaseEvent(Names::EventParamsString& record, const std::string& value,
                                        bool fireImmediate) {
    record.Value = value;
    LogFireBaseEvent(static_cast<Names::EventParams&>(record), fireImmediate);
}

void AnalyticsManager::LogFireBaseEvent(Names::EventParamsFloat& record, float value, bool fireImmediate) {
    record.Value = value;
    LogFireBaseEvent(static_cast<Names::EventParams&>(record), fireImmediate);
}

void AnalyticsManager::FireFireBaseInitedAction() {
    // an action run here that is held back again (the sink still unready) waits for the next call
    std::vector<std::function<void()>> actions = std::exchange(OnFirebaseInitedAction, {});
    // The actions run in the order they were queued. They sit in a local list because one that is
    // held back again appends to OnFirebaseInitedAction, which would upset a loop over that same
    // vector.
    for (auto& action : actions) action();
}

void AnalyticsManager::WhenReady(std::function<void()> action) {
    if (IsFirebaseInitied)
        action();
    else
        OnFirebaseInitedAction.push_back(std::move(action));
}

void AnalyticsManager::Send(const std::string& eventName) {
    // the event carries every parameter logged since the last one was sent, in the order logged
    currentEvent = eventName;
    if (sink_) sink_->LogEvent(currentEvent, listOfParams);
    // Cleared after the sink call, and without a sink too, so old parameters can't pile up or leak
    // into a later event.
    currentEvent.clear();
    listOfParams.clear();
}

std::string AnalyticsManager::ShortDate(sys_days day) {
    const year_month_day date{day};
    char text[16];
    // Zero padding gives the ten characters ParseShortDate insists on for years 1 to 9999.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<sys_days> AnalyticsManager::ParseShortDate(std::string_view text) {
    // The length is tested first, which keeps every index used below inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // Year 0 is refused here because chrono counts it as a valid year, so ok() would let
    // "0000-01-01" through.
    if (!y || !m || !d || *y < 1) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // Without this test the conversion would roll over: 2027-02-29 would become 2027-03-01.
    if (!date.ok()) return std::nullopt;
    return sys_days{date};
}

sys_days AnalyticsManager::Today() {
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so 127, 0 and 2 make 2027-01-02. The sys_days
    // holds the local calendar date, not the UTC one.
    return sys_days{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                    day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace ls
