#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/EngineService.h"
#include "platform/core/OutputFile.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

/// What it takes to ride a ride again: how it was started, the player's store as the ride found it, and
/// the raw input and frame time of each frame, kept only where they change.
///
/// The file: a first line "lanesprinter-ride 1" (the version), a JSON line with "seed", "scene", "fps",
/// "fixed_frames" (every frame lasted 1/fps s), "autopilot", "retry" and "prefs" (a list of
/// {"key", "type": "int"|"float"|"string", "value"}), then one line for each frame where something
/// changed, "FRAME" followed by what changed: "d SECONDS" (the frame time), "k HEX" (the keys held, a
/// bit each), "a X Y" (the sticks), "m X Y" (the mouse), "t X Y Z" (the tilt), "p N" and N times
/// "ID X Y DOWN TAPPED" (fingers), each followed by a line "> ACTION" for each press, invoke or quit
/// a script carried out at that frame (as the script wrote it, without its time); and last "end FRAMES".
struct RideRecording {
    uint32_t seed = 1;
    std::string scene;
    double fps = 60;
    bool fixedFrames = true;
    bool autopilot = false, retry = false;
    std::vector<PrefEntry> prefs;
    long long frames = 0;
    /// The whole state from frame `frame` on, until the next change.
    struct Change {
        long long frame = 0;
        float frameTime = 0;
        RawInput input;
        /// A script's presses, invokes and quits carried out at this frame's start.
        std::vector<ScriptAction> actions;
    };
    std::vector<Change> changes;
};

inline constexpr std::size_t kMaxRecordingBytes = 16u * 1024 * 1024;
/// Frames where something changed (a window's frame time changes at nearly every frame: some hours).
inline constexpr std::size_t kMaxRecordedChanges = 500000;
inline constexpr std::size_t kMaxRecordingLineBytes = 4096;
inline constexpr std::size_t kMaxRecordedFingers = 16;
/// A day at the highest frame rate.
inline constexpr long long kMaxRecordedFrames = 86400LL * 1000;

/// Parses a recording; false, with one line naming the file's line and field in `error`, when it
/// cannot be used.
bool ParseRideRecording(std::string_view text, std::string_view fileName, RideRecording& out,
                        std::string& error);
/// Reads and parses the file; refuses a missing, oversized or non-regular one in `error`.
bool LoadRideRecording(const std::filesystem::path& file, RideRecording& out, std::string& error);

/// Writes a recording as the ride goes: at each frame start, after the input pump and any script, it
/// notes the input state, and at the frame's end the frame time and the tilt as the frame read it (an
/// autopilot tilts during the frame). The file is written beside its target and put
/// in place by Finish().
class RideRecorder : public EngineService {
  public:
    /// `start` holds the header (seed, scene, frame rate, store); its frames are ignored.
    RideRecorder(const std::filesystem::path& file, const RideRecording& start,
                 std::shared_ptr<const ScriptPlayer> script = nullptr);

    void BeginFrame(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    /// Ends the file and puts it in place; the reason when that failed, else empty. A ride longer than
    /// a recording may hold is not kept.
    std::string Finish();

  private:
    std::filesystem::path file_;
    OutputFile out_;
    std::string problem_;
    long long frames_ = 0;
    std::size_t lines_ = 0;
    bool finished_ = false;
    RideRecording::Change last_;
    RawInput now_;
    bool any_ = false;
    std::shared_ptr<const ScriptPlayer> script_;
    std::vector<std::string> actions_;
};

/// Plays a recording's input back: at each frame start, after the input pump (whose state it
/// replaces), it sets the input state the recording had at that frame.
class RideReplayer : public EngineService {
  public:
    explicit RideReplayer(std::shared_ptr<const RideRecording> recording);

    void BeginFrame(Engine& engine) override;
    /// The recorded time of frame `frame` (from 1), asked in order.
    float FrameTime(long long frame);
    /// Empty while every recorded action was carried out again; else "frame N: why".
    const std::string& failure() const {
        return performer_.failure().empty() ? failure_ : performer_.failure();
    }

  private:
    ScriptPlayer performer_{InputScript{}, "replay"};
    std::string failure_;
    std::shared_ptr<const RideRecording> recording_;
    std::size_t next_ = 0, timeNext_ = 0;
    float frameTime_ = 0;
};

}  // namespace ls
