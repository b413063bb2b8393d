#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/EngineService.h"

namespace ls {

/// One parameter of an event: a name with a 64-bit integer, a double or a text.
struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

/// Where the game's events and user properties go. Calls are made on the main thread; the dependency
/// check answers on the main thread at the start of a later frame.
class AnalyticsSink : public EngineService {
  public:
    /// Whether the sink can take events: `done` gets 0 when it can, another status when it cannot.
    virtual void CheckDependencies(std::function<void(int status)> done) = 0;
    virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
    /// The predefined event of the application being opened.
    virtual void LogAppOpen() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

/// The sink of runs with no analytics: its dependency check answers 1 (unavailable) on the next frame,
/// and every event is dropped.
std::shared_ptr<AnalyticsSink> MakeNullAnalyticsSink();

}  // namespace ls
