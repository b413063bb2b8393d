#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/EngineService.h"

namespace ls {

class HttpClient;

/// One parameter of an event: a name with a 64-bit integer, a double or a text.
struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

/// What a dependency check answers.
enum AnalyticsStatus : int {
    kAnalyticsAvailable = 0,
    kAnalyticsUnavailable = 1,  // a run with no analytics
    kAnalyticsCannotWrite = 2,  // the sink's file cannot be written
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

    /// The player's say: while off, the sink writes nothing and sends nothing.
    void SetCollectionEnabled(bool on) { collectionEnabled_ = on; }
    bool collectionEnabled() const { return collectionEnabled_; }
    /// Events (not user properties) this sink has written whole in this run.
    virtual long long eventsWritten() const { return 0; }

  private:
    bool collectionEnabled_ = true;
};

/// The sink of runs with no analytics: its dependency check answers 1 (unavailable) on the next frame,
/// and every event is dropped.
std::shared_ptr<AnalyticsSink> MakeNullAnalyticsSink();

/// How the desktop sink keeps and sends its lines.
struct AnalyticsSinkSetup {
    /// The file the lines are appended to, one JSON object each (in the player's data folder).
    std::filesystem::path file;
    /// When not empty, the lines are also posted to this http or https address, in batches, and kept on
    /// disk until it took them; `http` carries them.
    std::string endpoint;
    std::shared_ptr<HttpClient> http;
    int batchLines = 50;           // lines per request, 1 to 1000
    double retrySeconds = 5;       // the first wait after a failed request, doubled after each further one
    double retryMaxSeconds = 600;  // the longest wait
    /// Where in the file the endpoint has taken the lines up to, kept beside it ("<file>.sent").
    std::filesystem::path sentFile() const { return file.string() + ".sent"; }
};

/// The desktop sink: every event and user property is appended to the setup's file as one line, written
/// whole or not at all, and, with an endpoint, posted to it. The dependency check answers 0 only when the
/// file can be written.
std::shared_ptr<AnalyticsSink> MakeFileAnalyticsSink(AnalyticsSinkSetup setup);

/// The analytics file inside a data folder.
std::filesystem::path AnalyticsFile(const std::filesystem::path& dataDir);

}  // namespace ls
