#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Log.h"

namespace ls {
namespace {

// While standard error is briefly sent elsewhere (the sound device's own chatter), another thread's
// line must wait for it to come back rather than be written into nowhere.
TEST(Log, LinesFromOtherThreadsWaitWhileHeldAndAreWrittenAfterwards) {
    Log::StartCapture();
    std::atomic<bool> written{false};
    std::thread other;
    {
        const auto held = Log::HoldLines();
        other = std::thread([&] {
            Log::Warn("a line from the clip loader");
            written = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(written) << "written while the lines were held";
    }
    other.join();
    EXPECT_NE(Log::StopCapture().find("warning: a line from the clip loader"), std::string::npos);
}

}  // namespace
}  // namespace ls
