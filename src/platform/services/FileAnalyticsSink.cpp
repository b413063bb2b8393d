#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/SmallFile.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsSink.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxBatchBytes = 256 * 1024;  // one request's body at most
constexpr std::size_t kMaxSentFileBytes = 4096;
constexpr unsigned long long kMinFreeBytes = 64 * 1024;  // a disk with less counts as full

/// An open file descriptor, closed when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

std::string ErrnoText(int error) {
    return std::strerror(error);
}

/// The file opened to read and append, never through a link and never waiting on a FIFO; empty with
/// `error` set when it is not a regular file or cannot be opened.
Fd OpenLines(const fs::path& file, int flags, std::string& error) {
    Fd fd(::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd) {
        error = errno == ELOOP ? "it is a link, which the game does not follow" : ErrnoText(errno);
        return Fd();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return Fd();
    }
    return fd;
}

/// What identifies the file, so that a file put in its place is read from its start.
std::string FileIdentity(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Json ParameterJson(const AnalyticsParameter& parameter) {
    Json value = std::visit([](const auto& v) { return Json(v); }, parameter.value);
    return Json{{"name", parameter.name}, {"value", std::move(value)}};
}

class FileAnalyticsSink final : public AnalyticsSink, public std::enable_shared_from_this<FileAnalyticsSink> {
  public:
    explicit FileAnalyticsSink(AnalyticsSinkSetup setup) : setup_(std::move(setup)) {
        setup_.batchLines = std::clamp(setup_.batchLines, 1, 1000);
        setup_.retrySeconds = std::clamp(setup_.retrySeconds, 0.1, 86400.0);
        setup_.retryMaxSeconds = std::clamp(setup_.retryMaxSeconds, setup_.retrySeconds, 86400.0);
        std::random_device seed;
        ids_.seed((static_cast<uint64_t>(seed()) << 32) ^ seed());
    }

    void CheckDependencies(std::function<void(int)> done) override {
        if (done) checks_.push_back(std::move(done));
    }

    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override {
        Json line = Stamped();
        line["event"] = name;
        Json list = Json::array();
        for (const AnalyticsParameter& p : parameters) list.push_back(ParameterJson(p));
        line["params"] = std::move(list);
        if (Append(line)) ++events_;
    }

    // the predefined event's name, as a line names it
    void LogAppOpen() override { LogEvent("app_open", {}); }

    void SetUserProperty(std::string_view name, std::string_view value) override {
        Json line = Stamped();
        line["user_property"] = name;
        line["value"] = value;
        Append(line);
    }

    long long eventsWritten() const override { return events_; }

    void BeginFrame(Engine& engine) override {
        now_ = engine.time().unscaledTime;
        if (!checks_.empty()) {
            const int status = Writable() ? kAnalyticsAvailable : kAnalyticsCannotWrite;
            std::vector<std::function<void(int)>> due = std::exchange(checks_, {});
            for (auto& done : due) done(status);
        }
        Deliver();
    }

  private:
    Json Stamped() {
        char id[17];
        std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(ids_()));
        return Json{{"time", UtcNow()}, {"id", id}};
    }

    /// Whether a line could be appended now: the file (or its folder, while there is none) takes
    /// writing and the disk has room. Makes no file; makes the data folder if missing while collecting.
    bool Writable() {
        std::string error;
        std::error_code ec;
        const fs::path folder = setup_.file.parent_path();
        if (fs::symlink_status(setup_.file, ec).type() != fs::file_type::not_found) {
            if (!OpenLines(setup_.file, O_RDWR | O_APPEND, error)) return Refuse(error);
        } else if (!(collectionEnabled() && fs::create_directories(folder, ec)) &&
                   !fs::is_directory(folder, ec)) {
            // the data folder is made when missing (the store makes it only when it first writes)
            return Refuse("its folder " + folder.string() + " cannot be made" +
                          (ec ? ": " + ec.message() : ""));
        } else if (::access(folder.c_str(), W_OK) != 0) {
            return Refuse("its folder takes no new file: " + ErrnoText(errno));
        }
        struct statvfs disk {};
        if (::statvfs(folder.c_str(), &disk) == 0 &&
            static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kMinFreeBytes)
            return Refuse("the disk is full");
        return true;
    }

    bool Refuse(const std::string& why) {
        Log::Error("analytics: cannot write ", setup_.file.string(), ": ", why);
        return false;
    }

    /// Appends the line whole, or nothing of it, under a lock that other copies of the game take too.
    bool Append(const Json& line) {
        if (!collectionEnabled()) return false;
        std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        std::string error;
        Fd fd = OpenLines(setup_.file, O_RDWR | O_APPEND | O_CREAT, error);
        if (!fd) return Drop(error);
        if (::flock(fd.get(), LOCK_EX) != 0) return Drop("cannot lock it: " + ErrnoText(errno));
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) return Drop(ErrnoText(errno));
        const off_t before = info.st_size;
        // a line cut short by a crash keeps its bytes; ours starts on a line of its own
        char last = '\n';
        if (before > 0 && ::pread(fd.get(), &last, 1, before - 1) != 1) return Drop(ErrnoText(errno));
        if (last != '\n') text.insert(text.begin(), '\n');
        const ssize_t written = ::write(fd.get(), text.data(), text.size());
        if (written == static_cast<ssize_t>(text.size())) return true;
        const int why = written < 0 ? errno : ENOSPC;
        // a part of the line comes off again: only what this call added, under the lock
        if (written > 0 && ::ftruncate(fd.get(), before) != 0)
            Log::Error("analytics: ", setup_.file.string(), ": a part of a line stays at its end (",
                       ErrnoText(errno), ")");
        return Drop(ErrnoText(why));
    }

    bool Drop(const std::string& why) {
        Log::Warn("analytics: cannot append to ", setup_.file.string(), ": ", why, "; the line is dropped");
        return false;
    }

    // ---- the endpoint ----

    struct Batch {
        std::string body;
        std::size_t lines = 0;
        long long end = 0;  // the offset after the batch's last line
    };

    void Deliver() {
        if (setup_.endpoint.empty() || !setup_.http || !collectionEnabled() || inFlight_ || now_ < nextTry_)
            return;
        // looked at again after a while unless a batch goes out now
        nextTry_ = now_ + setup_.retrySeconds;
        std::error_code ec;
        if (!fs::exists(setup_.file, ec)) return;
        // one copy of the game sends at a time, and reads what was sent once it holds the lock
        lock_ = Fd(::open((setup_.file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0644));
        if (!lock_ || ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0 || !ReadSent()) {
            lock_ = Fd();
            return;
        }
        Batch batch = ReadBatch();
        if (batch.lines == 0) {
            // only lines that are not events: they are passed over for good
            if (batch.end > sent_) {
                sent_ = batch.end;
                WriteSent();
            }
            lock_ = Fd();
            return;
        }
        inFlight_ = true;
        nextTry_ = 0;
        HttpLimits limits;
        limits.maxRedirects = 0;  // a POST is not sent on elsewhere
        limits.maxBodyBytes = 64 * 1024;
        std::weak_ptr<FileAnalyticsSink> self = weak_from_this();
        const long long end = batch.end;
        const std::size_t lines = batch.lines;
        setup_.http->PostText(
            setup_.endpoint, std::move(batch.body), "application/x-ndjson",
            [self, end, lines](const HttpResponse& response) {
                if (auto sink = self.lock()) sink->Delivered(response, end, lines);
            },
            limits);
    }

    void Delivered(const HttpResponse& response, long long end, std::size_t lines) {
        inFlight_ = false;
        if (response.ok()) {
            // remembered before the lock goes, so that another copy of the game does not send them again
            sent_ = end;
            WriteSent();
            lock_ = Fd();
            wait_ = 0;
            return;
        }
        lock_ = Fd();
        wait_ = wait_ == 0 ? setup_.retrySeconds : std::min(wait_ * 2, setup_.retryMaxSeconds);
        nextTry_ = now_ + wait_;
        Log::Warn("analytics: ", setup_.endpoint, " did not take ", lines, " lines (",
                  response.error.empty() ? "HTTP status " + std::to_string(response.status) : response.error,
                  "); they stay in ", setup_.file.string(), ", next try in ", wait_, " s");
    }

    /// Reads where the endpoint took the lines up to; a damaged record reads as none, so lines are
    /// rather sent twice than never. False when the file itself cannot be read.
    bool ReadSent() {
        std::string error;
        Fd fd = OpenLines(setup_.file, O_RDONLY, error);
        if (!fd) {
            if (error != lastReadError_)
                Log::Warn("analytics: cannot read ", setup_.file.string(), ": ", error);
            lastReadError_ = error;
            nextTry_ = now_ + setup_.retryMaxSeconds;
            return false;
        }
        lastReadError_.clear();
        identity_ = FileIdentity(fd.get());
        struct stat info {};
        ::fstat(fd.get(), &info);
        size_ = info.st_size;
        sent_ = 0;
        const SmallFile record = ReadSmallFile(setup_.sentFile(), kMaxSentFileBytes);
        if (record.missing) return true;
        const Json json = Json::parse(record.text, nullptr, false);
        const auto file = json.is_object() ? json.find("file") : json.end();
        const auto offset = json.is_object() ? json.find("offset") : json.end();
        const bool named = record.problem.empty() && file != json.end() && file->is_string();
        if (named && *file != identity_) return true;  // a file put in this one's place: all of it is new
        if (named && offset != json.end() && offset->is_number_unsigned() &&
            offset->get<uint64_t>() <= static_cast<uint64_t>(size_)) {
            sent_ = offset->get<long long>();
            return true;
        }
        Log::Warn("analytics: ", setup_.sentFile().string(),
                  " does not say what was sent; the lines are sent from the start");
        return true;
    }

    void WriteSent() {
        OutputFile out;
        const std::string text = Json{{"file", identity_}, {"offset", sent_}}.dump() + "\n";
        if (!out.Open(setup_.sentFile()) || std::fputs(text.c_str(), out.stream()) < 0 || !out.Commit())
            Log::Warn("analytics: cannot record what was sent in ", setup_.sentFile().string(), ": ",
                      out.error());
    }

    /// The whole lines after `sent_`, up to the batch's size; lines that are not JSON objects (the
    /// remains of a crash, a damaged disk) are passed over with one warning each.
    Batch ReadBatch() {
        Batch batch;
        batch.end = sent_;
        std::string error;
        Fd fd = OpenLines(setup_.file, O_RDONLY, error);
        if (!fd || size_ <= sent_) return batch;
        const std::size_t want = static_cast<std::size_t>(std::min<long long>(size_ - sent_, kMaxBatchBytes));
        std::string chunk(want, '\0');
        const ssize_t got = ::pread(fd.get(), chunk.data(), want, sent_);
        if (got <= 0) return batch;
        chunk.resize(static_cast<std::size_t>(got));
        std::size_t at = 0;
        while (batch.lines < static_cast<std::size_t>(setup_.batchLines)) {
            const std::size_t newline = chunk.find('\n', at);
            if (newline == std::string::npos) break;  // a line still being written, or cut short
            const std::string_view line(chunk.data() + at, newline - at);
            const Json json = Json::parse(line, nullptr, false);
            if (json.is_object()) {
                batch.body.append(line);
                batch.body.push_back('\n');
                ++batch.lines;
            } else if (!line.empty()) {
                Log::Warn("analytics: ", setup_.file.string(), ": the line at byte ", sent_ + at,
                          " is not a JSON object; passed over");
            }
            at = newline + 1;
        }
        if (at == 0 && chunk.size() == kMaxBatchBytes) {
            // one line longer than a whole request: no event of the game's is, so it is passed over
            Log::Warn("analytics: ", setup_.file.string(), ": the line at byte ", sent_, " is longer than ",
                      kMaxBatchBytes, " bytes; passed over");
            at = chunk.size();
        }
        batch.end = sent_ + static_cast<long long>(at);
        return batch;
    }

    AnalyticsSinkSetup setup_;
    std::vector<std::function<void(int)>> checks_;
    long long events_ = 0;
    std::mt19937_64 ids_;
    double now_ = 0;
    double nextTry_ = 0;
    double wait_ = 0;
    bool inFlight_ = false;
    Fd lock_;
    std::string identity_;
    long long size_ = 0;
    long long sent_ = 0;
    std::string lastReadError_;
};

}  // namespace

std::shared_ptr<AnalyticsSink> MakeFileAnalyticsSink(AnalyticsSinkSetup setup) {
    return std::make_shared<FileAnalyticsSink>(std::move(setup));
}

fs::path AnalyticsFile(const fs::path& dataDir) {
    return dataDir / "analytics.jsonl";
}

}  // namespace ls
