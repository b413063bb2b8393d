#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

namespace ls {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// Process-wide logger: one line per message on standard error, prefixed by its level.
class Log {
  public:
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static void Write(LogLevel level, std::string_view message);

    /// Tests capture what is logged instead of printing it.
    static void StartCapture();
    static std::string StopCapture();

    /// Holds back every other thread's lines until the lock is let go, for the moment standard error
    /// is sent elsewhere; they are written once it is back. The holder must not log meanwhile.
    static std::unique_lock<std::mutex> HoldLines();

    template <typename... Args>
    static void Debug(Args&&... args) {
        Format(LogLevel::Debug, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(Args&&... args) {
        Format(LogLevel::Info, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warn(Args&&... args) {
        Format(LogLevel::Warning, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(Args&&... args) {
        Format(LogLevel::Error, std::forward<Args>(args)...);
    }

  private:
    template <typename... Args>
    static void Format(LogLevel level, Args&&... args) {
        if (level < Level()) return;
        std::ostringstream out;
        (out << ... << args);
        Write(level, out.str());
    }
};

}  // namespace ls
