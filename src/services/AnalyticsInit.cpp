/*
 * Start-up runs through a flag that is polled, not through a direct call: the routine begun in
 * Start has the sink's answer set AnalyticsManager::IsFirebaseInitied, Update notices it and
 * schedules HideLoading, and that calls DoAfterFirebaseInit. Without a sink, or with any other
 * answer, this path leaves the flag unset and no report is scheduled.
 */
#include "services/AnalyticsInit.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/shell/Shell.h"
#include "services/AnalyticsManager.h"

namespace ls {

LS_REGISTER_COMPONENT(AnalyticsInit) {
    t.Field("showLoading", &AnalyticsInit::showLoading)
        .Field("isOneTime", &AnalyticsInit::isOneTime)
        .Method("HideLoading", &AnalyticsInit::HideLoading);
}

namespace {
constexpr double kNetworkPollSeconds = 1.0;
constexpr float kReportDelaySeconds = 3.0f;
}  // namespace

void AnalyticsInit::Awake() {
    // the report comes seconds after the network does, scenes later
    engine().DontDestroyOnLoad(gameObject());
}

void AnalyticsInit::Start() {
    StartRoutine("WaitForNetwork", WaitForNetwork());
}

Routine AnalyticsInit::WaitForNetwork() {
    Shell* shell = engine().FindService<Shell>();
    while (!shell || !shell->NetworkReachable()) co_await Wait(kNetworkPollSeconds);
    AnalyticsSink* sink = engine().FindService<AnalyticsSink>();
    if (!sink) co_return;
    // The callback captures nothing and touches only static state, so it doesn't depend on this
    // component still existing when the answer comes.
    sink->CheckDependencies([](int status) {
        if (status == kAnalyticsAvailable) {
            // the sink's default instance needs no fetching: it is the sink itself
            AnalyticsManager::IsFirebaseInitied = true;
        } else {
            Log::Error("analytics: the dependency check answered ", status,
                       "; analytics stays off in this run");
        }
    });
}

void AnalyticsInit::Update() {
    if (showLoading && AnalyticsManager::IsFirebaseInitied) {
        // Cleared before scheduling, or every later frame would schedule another report.
        showLoading = false;
        Invoke("HideLoading", kReportDelaySeconds, [this] { HideLoading(); });
    }
}

void AnalyticsInit::HideLoading() {
    if (!isOneTime) return;
    // Cleared before the manager is looked for, so a launch without one logs the error once and is
    // not tried again.
    isOneTime = false;
    if (!AnalyticsManager::instance) {
        Log::Error("analytics: no AnalyticsManager in the scene; no launch report");
        return;
    }
    AnalyticsManager::instance->DoAfterFirebaseInit();
}

}  // namespace ls
