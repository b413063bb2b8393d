/*
 * Sends each log line to standard error, or appends it to a string while a capture runs. One mutex
 * serialises writing, starting and stopping a capture, so lines of different threads do not mix.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace ls {
namespace {
LogLevel gLevel = LogLevel::Info;
bool gCapturing = false;
std::string gCaptured;
std::mutex gMutex;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void Log::SetLevel(LogLevel level) {
    gLevel = level;
}
LogLevel Log::Level() {
    // Debug is the lowest level, so during a capture the filter in Format lets everything through,
    // even with gLevel at Off.
    return gCapturing ? LogLevel::Debug : gLevel;
}

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(gMutex);
    if (gCapturing) {
        gCaptured.append(LevelName(level)).append(": ").append(message).append("\n");
        return;
    }
    std::fprintf(stderr, "lanesprinter %s: %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
}

std::unique_lock<std::mutex> Log::HoldLines() {
    return std::unique_lock(gMutex);
}

void Log::StartCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = true;
    gCaptured.clear();
}

std::string Log::StopCapture() {
    std::lock_guard lock(gMutex);
    gCapturing = false;
    // A moved-from string has unspecified contents; the clear() in StartCapture empties it for the
    // next capture.
    return std::move(gCaptured);
}

}  // namespace ls
