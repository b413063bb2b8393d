/*
 * Turns a ride's input into text lines and back, and feeds it to the engine again. RideRecorder
 * takes the raw input in BeginFrame and, in EndFrame, writes the fields that differ from the last
 * written line. ParseRideRecording carries one running state over those lines and stores a full
 * copy for each, so RideReplayer can apply an entry without looking at earlier ones. Writer and
 * parser share the field letters, the order of values and the limits: a change to one needs the
 * same change in the other. A recording is whole only with its 'end' line, which Finish() writes.
 */
#include "platform/app/RideRecording.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/SmallFile.h"

namespace ls {

namespace {

constexpr const char* kMagic = "lanesprinter-ride 1";
// the largest coordinate a finger, the mouse or the tilt may have
constexpr float kMaxCoordinate = 1e6f;

// Makes text from the file fit for a one-line message: unprintable bytes become '?', and a text of
// 50 letters comes out as its first 40 and "...".
std::string Quoted(std::string_view s) {
    std::string out = "'";
    // isprint is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the cast.
    for (char c : s.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (s.size() > 40) out += "...";
    return out + "'";
}

// The words of a frame line, read one by one.
class Words {
  public:
    explicit Words(std::string_view line) : rest_(line) {}
    // Runs of spaces make no empty words. At the line's end `word` stays as it was, so the message
    // for "a 0.5" says that two numbers were needed and quotes '0.5'.
    bool Next(std::string_view& word) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (rest_.empty()) return false;
        const std::size_t end = std::min(rest_.find(' '), rest_.size());
        word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return true;
    }

  private:
    std::string_view rest_;
};

// Takes a word only when from_chars uses all of it: "12x" stops at the x and fails, as do "+5" and
// a value outside T's range. For floats "inf" and "nan" do pass, so callers test for them.
template <typename T>
bool Number(std::string_view word, T& value) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && ec == std::errc() && p == word.data() + word.size();
}

// Writes a float so that it reads back to the same float.
void PutFloat(std::FILE* f, float v) {
    // Nine significant digits tell any two floats apart: 0.1f goes out as 0.100000001.
    std::fprintf(f, " %.9g", static_cast<double>(v));
}

}  // namespace

bool ParseRideRecording(std::string_view text, std::string_view fileName, RideRecording& out,
                        std::string& error) {
    // After a failure `out` holds whatever was read up to then, so callers must go by the result.
    out = RideRecording{};
    std::size_t number = 0;
    auto fail = [&](const std::string& why) {
        error = std::string(fileName) + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    // A last line without its newline still counts, and a newline at the very end makes no extra
    // empty line, as the text is then used up.
    auto nextLine = [&](std::string_view& line) {
        if (text.empty()) return false;
        const std::size_t end = text.find('\n');
        line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kMagic)
        return fail("not a recorded ride of this version (the first line must be '" + std::string(kMagic) +
                    "')");
    if (!nextLine(line)) return fail("the header line is missing");
    // With exceptions off, broken JSON comes back as a discarded value, which the is_object test
    // turns away as well.
    Json header = Json::parse(line.begin(), line.end(), nullptr, false);
    if (!header.is_object()) return fail("the header is not a JSON object");
    // Matches the stored type exactly, with no conversion; null stands for both a missing field
    // and a wrong type. A parsed object holds no discarded value, so the default `b` matches
    // nothing.
    auto field = [&](const char* name, Json::value_t a, Json::value_t b = Json::value_t::discarded) {
        auto it = header.find(name);
        return it != header.end() && (it->type() == a || it->type() == b) ? &*it : nullptr;
    };
    using V = Json::value_t;
    // The JSON library stores whole numbers without a minus sign as unsigned, so -1 and 1.0
    // already fail by type. The range test comes before the narrowing, which would turn 4294967296
    // into 0.
    const Json* seed = field("seed", V::number_unsigned);
    if (!seed || seed->get<uint64_t>() > 0xffffffffu)
        return fail("\"seed\" must be a whole number from 0 to 4294967295");
    out.seed = seed->get<uint32_t>();
    const Json* scene = field("scene", V::string);
    if (!scene) return fail("\"scene\" must be a scene name");
    out.scene = scene->get<std::string>();
    if (out.scene.empty() || out.scene.size() > 100 || out.scene.find_first_of("/\\") != std::string::npos ||
        out.scene.find("..") != std::string::npos)
        return fail("\"scene\" must be a scene name like Level1, got " + Quoted(out.scene));
    // 60 is stored as unsigned and 59.94 as a float, so both types are taken.
    const Json* fps = field("fps", V::number_float, V::number_unsigned);
    if (!fps || !std::isfinite(fps->get<double>()) || fps->get<double>() < 3 || fps->get<double>() > 1000)
        return fail("\"fps\" must be a number from 3 to 1000");
    out.fps = fps->get<double>();
    for (auto [name, flag] : {std::pair{"fixed_frames", &out.fixedFrames},
                              std::pair{"autopilot", &out.autopilot}, std::pair{"retry", &out.retry}}) {
        // A missing flag is an error: the defaults in RideRecording do not fill in for it.
        const Json* value = field(name, V::boolean);
        if (!value) return fail("\"" + std::string(name) + "\" must be true or false");
        *flag = value->get<bool>();
    }
    const Json* prefs = field("prefs", V::array);
    if (!prefs) return fail("\"prefs\" must be a list of stored keys");
    if (prefs->size() > 10000) return fail("\"prefs\" holds more than 10000 keys");
    for (std::size_t i = 0; i < prefs->size(); ++i) {
        const Json& p = (*prefs)[i];
        const std::string where = "\"prefs\"[" + std::to_string(i) + "]";
        // operator[] on a const Json needs the key to be there, so contains() goes before each
        // use.
        if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || !p.contains("type") ||
            !p.contains("value"))
            return fail(where + " must be {\"key\", \"type\", \"value\"}");
        PrefEntry e;
        e.key = p["key"].get<std::string>();
        // A "type" that is not a string equals none of the three names and ends in the refusal
        // below.
        const Json& type = p["type"];
        const Json& value = p["value"];
        if (type == "int" && value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
            value.get<int64_t>() <= INT32_MAX) {
            e.type = PrefType::Int;
            e.intValue = value.get<int>();
        } else if (type == "float" && value.is_number() && std::isfinite(value.get<double>())) {
            e.type = PrefType::Float;
            e.floatValue = value.get<float>();
        } else if (type == "string" && value.is_string()) {
            e.type = PrefType::String;
            e.stringValue = value.get<std::string>();
        } else {
            return fail(where + " (" + Quoted(e.key) +
                        ") needs a type int, float or string and a value of it");
        }
        out.prefs.push_back(std::move(e));
    }
    // Kept across lines: each line overwrites just the fields it names. After "1 d 0.016 k 3", the
    // line "5 k 0" still has a frame time of 0.016.
    RideRecording::Change state;
    bool ended = false;
    while (nextLine(line)) {
        if (ended) return fail("lines after 'end'");
        if (line.size() > kMaxRecordingLineBytes)
            return fail("line longer than " + std::to_string(kMaxRecordingLineBytes) + " bytes");
        if (line.rfind("> ", 0) == 0) {
            if (out.changes.empty() || out.changes.back().frame != state.frame)
                return fail("an action ('>') goes after its frame's line");
            ScriptAction action;
            std::string why;
            if (!ParseScriptAction(line.substr(2), action, why)) return fail(why);
            // Goes to the stored entry, since `state` was copied there when its frame line ended.
            out.changes.back().actions.push_back(std::move(action));
            continue;
        }
        Words words(line);
        std::string_view word;
        if (!words.Next(word)) return fail("empty line");
        if (word == "end") {
            long long frames = 0;
            // The last Next must find nothing, so "end 10 x" is refused. The count may exceed the
            // last entry's frame, as a ride can run on with unchanged input.
            if (!words.Next(word) || !Number(word, frames) || frames < 0 || frames > kMaxRecordedFrames ||
                (!out.changes.empty() && frames < out.changes.back().frame) || words.Next(word))
                return fail("'end' needs the number of frames, at least the last frame's");
            out.frames = frames;
            ended = true;
            continue;
        }
        long long frame = 0;
        // Frames must rise strictly, because RideReplayer walks the list forward only.
        if (!Number(word, frame) || frame < 1 || frame > kMaxRecordedFrames ||
            (!out.changes.empty() && frame <= out.changes.back().frame))
            return fail("expected a frame number after the last one's, got " + Quoted(word));
        state.frame = frame;
        // Input carries over to later frames, but actions belong to one frame.
        state.actions.clear();
        auto floats = [&](const char* what, float* values, int count) {
            for (int i = 0; i < count; ++i)
                if (!words.Next(word) || !Number(word, values[i]) || !std::isfinite(values[i]) ||
                    std::fabs(values[i]) > kMaxCoordinate)
                    return fail(std::string("'") + what + "' needs " + std::to_string(count) +
                                " numbers, got " + Quoted(word));
            return true;
        };
        // Fields may come in any order; of a repeated one the last counts.
        while (words.Next(word)) {
            if (word == "d") {
                // Written as a negation so that "nan" is refused too: every ordering comparison
                // with it is false.
                if (!words.Next(word) || !Number(word, state.frameTime) || !(state.frameTime > 0) ||
                    state.frameTime > 1)
                    return fail("'d' needs a frame time above 0 and at most 1 s, got " + Quoted(word));
            } else if (word == "k") {
                uint32_t keys = 0;
                // from_chars knows no 0x prefix, so "0x3" stops at the x and is refused. Each key
                // is one bit, hence the bound of 1 << kKeyCount.
                if (!words.Next(word) ||
                    std::from_chars(word.data(), word.data() + word.size(), keys, 16).ptr !=
                        word.data() + word.size() ||
                    word.empty() || keys >= (1u << kKeyCount))
                    return fail("'k' needs the keys held as a hexadecimal number below " +
                                std::to_string(1u << kKeyCount) + ", got " + Quoted(word));
                state.input.keys = keys;
            } else if (word == "a") {
                if (!floats("a", state.input.analog.data(), 2)) return false;
                for (float v : state.input.analog)
                    if (std::fabs(v) > 1) return fail("'a' needs stick positions from -1 to 1");
            } else if (word == "m") {
                if (!floats("m", &state.input.mouse.x, 1) || !floats("m", &state.input.mouse.y, 1))
                    return false;
            } else if (word == "t") {
                float t[3];
                if (!floats("t", t, 3)) return false;
                state.input.acceleration = {t[0], t[1], t[2]};
            } else if (word == "p") {
                std::size_t count = 0;
                if (!words.Next(word) || !Number(word, count) || count > kMaxRecordedFingers)
                    return fail("'p' needs the number of fingers, at most " +
                                std::to_string(kMaxRecordedFingers));
                // The list is replaced whole: "p 0" lifts all fingers, while a line without 'p'
                // keeps those of the line before.
                state.input.pointers.clear();
                for (std::size_t i = 0; i < count; ++i) {
                    RawInput::Pointer p;
                    int down = 0, tapped = 0;
                    if (!words.Next(word) || !Number(word, p.fingerId))
                        return fail("'p' needs each finger's id, got " + Quoted(word));
                    if (!floats("p", &p.position.x, 1) || !floats("p", &p.position.y, 1)) return false;
                    if (!words.Next(word) || !Number(word, down) || down < 0 || down > 1 ||
                        !words.Next(word) || !Number(word, tapped) || tapped < 0 || tapped > 1)
                        return fail("'p' needs each finger's down and tapped as 0 or 1");
                    p.down = down;
                    p.tapped = tapped;
                    state.input.pointers.push_back(p);
                }
            } else {
                return fail("unknown field " + Quoted(word) + " (d, k, a, m, t or p)");
            }
        }
        // The state starts at 0 and 'd' accepts only times above it, so this catches a recording
        // whose first line lacks one.
        if (state.frameTime <= 0) return fail("the first frame needs its frame time ('d')");
        if (out.changes.size() >= kMaxRecordedChanges)
            return fail("more than " + std::to_string(kMaxRecordedChanges) + " changed frames");
        out.changes.push_back(state);
    }
    // Lines cut off at a line break all parse well, so only the missing 'end' gives them away.
    if (!ended) return fail("the file ends before its 'end' line: the recording is cut short");
    return true;
}

// When reading fails, `out` is left as it was; only the parser clears it.
bool LoadRideRecording(const std::filesystem::path& file, RideRecording& out, std::string& error) {
    const SmallFile read = ReadSmallFile(file, kMaxRecordingBytes);
    if (!read.problem.empty()) {
        error = file.string() + ": cannot be read: " + read.problem;
        return false;
    }
    if (read.tooLarge) {
        error = file.string() + ": is larger than " + std::to_string(kMaxRecordingBytes / (1024 * 1024)) +
                " MiB, not a recorded ride";
        return false;
    }
    if (read.text.find('\0') != std::string::npos) {
        error = file.string() + ": holds a NUL byte, not a recorded ride";
        return false;
    }
    return ParseRideRecording(read.text, file.string(), out, error);
}

// Writes the two head lines at once. A failed open is not thrown: its reason waits in problem_
// until Finish() returns it.
RideRecorder::RideRecorder(const std::filesystem::path& file, const RideRecording& start,
                           std::shared_ptr<const ScriptPlayer> script)
    : file_(file), script_(std::move(script)) {
    if (!out_.Open(file)) {
        problem_ = out_.error();
        return;
    }
    Json prefs = Json::array();
    for (const PrefEntry& e : start.prefs) {
        // Keeps the type in the JSON value, as the parser checks it against "type". A float is
        // widened to double, which loses nothing.
        Json value = e.type == PrefType::Int     ? Json(e.intValue)
                     : e.type == PrefType::Float ? Json(e.floatValue)
                                                 : Json(e.stringValue);
        prefs.push_back({{"key", e.key}, {"type", TypeName(e.type)}, {"value", value}});
    }
    const Json header = {{"seed", start.seed},
                         {"scene", start.scene},
                         {"fps", start.fps},
                         {"fixed_frames", start.fixedFrames},
                         {"autopilot", start.autopilot},
                         {"retry", start.retry},
                         {"prefs", prefs}};
    // a stored string need not be UTF-8: its invalid bytes are kept as U+FFFD
    const std::string text = header.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The indent of -1 above and the escaping of newlines within strings keep the header on one
    // line, as the parser expects.
    std::fprintf(out_.stream(), "%s\n%s\n", kMagic, text.c_str());
}

// Only gathers; the line is written in EndFrame, when the frame's time and tilt are settled.
// Without an open stream both calls do nothing.
void RideRecorder::BeginFrame(Engine& engine) {
    if (!out_.stream()) return;
    now_ = engine.input().Raw();
    actions_.clear();
    if (script_) actions_ = script_->performed();
}

void RideRecorder::EndFrame(Engine& engine) {
    if (!out_.stream()) return;
    const long long frame = static_cast<long long>(engine.time().frameCount);
    const float dt = engine.time().unscaledDeltaTime;
    RawInput& now = now_;
    // the tilt as the frame read it: an autopilot sets it during the frame, before the scene reads it
    now.acceleration = engine.input().acceleration;
    // Set before the early return below, so unchanged frames count too: with the last change at
    // frame 40 of 100, the file still ends with "end 100".
    frames_ = frame;
    // The first line writes every field, which gives the parser a complete state to carry on from.
    const bool timeChanged = !any_ || dt != last_.frameTime;
    const bool keys = !any_ || now.keys != last_.input.keys,
               analog = !any_ || now.analog != last_.input.analog,
               mouse = !any_ || now.mouse != last_.input.mouse,
               tilt = !any_ || now.acceleration != last_.input.acceleration,
               fingers = !any_ || now.pointers != last_.input.pointers;
    // An action alone is enough for a line, which then holds just the frame number, since a '>'
    // line needs its frame above it.
    if (!(timeChanged || keys || analog || mouse || tilt || fingers || !actions_.empty())) return;
    // Same limit as the parser's: 500000 lines pass, and the next gives up the whole recording
    // instead of cutting it short. The reason stays for Finish().
    if (++lines_ > kMaxRecordedChanges) {
        problem_ = "the ride changed its input at more than " + std::to_string(kMaxRecordedChanges) +
                   " frames, more than a recording holds";
        out_.Abandon();
        return;
    }
    std::FILE* f = out_.stream();
    std::fprintf(f, "%lld", frame);
    if (timeChanged) {
        std::fputs(" d", f);
        PutFloat(f, dt);
    }
    if (keys) std::fprintf(f, " k %" PRIx32, now.keys);
    // The parser reads a field whole, so both values go out even when one changed.
    if (analog) {
        std::fputs(" a", f);
        PutFloat(f, now.analog[0]);
        PutFloat(f, now.analog[1]);
    }
    if (mouse) {
        std::fputs(" m", f);
        PutFloat(f, now.mouse.x);
        PutFloat(f, now.mouse.y);
    }
    if (tilt) {
        std::fputs(" t", f);
        PutFloat(f, now.acceleration.x);
        PutFloat(f, now.acceleration.y);
        PutFloat(f, now.acceleration.z);
    }
    if (fingers) {
        // more fingers than a recording keeps are left out, the first ones kept
        const std::size_t count = std::min(now.pointers.size(), kMaxRecordedFingers);
        std::fprintf(f, " p %zu", count);
        for (std::size_t i = 0; i < count; ++i) {
            const RawInput::Pointer& p = now.pointers[i];
            std::fprintf(f, " %d", p.fingerId);
            PutFloat(f, p.position.x);
            PutFloat(f, p.position.y);
            std::fprintf(f, " %d %d", p.down ? 1 : 0, p.tapped ? 1 : 0);
        }
    }
    std::fputc('\n', f);
    for (const std::string& action : actions_) std::fprintf(f, "> %s\n", action.c_str());
    // Frames that returned early need no update here, as nothing in them differed.
    last_.frameTime = dt;
    last_.input = now;
    any_ = true;
}

// A repeated call returns the first result and leaves the file alone.
std::string RideRecorder::Finish() {
    if (finished_) return problem_;
    finished_ = true;
    if (!out_.stream()) return problem_;
    // Must come before Commit, as a file without this line is refused on loading.
    std::fprintf(out_.stream(), "end %lld\n", frames_);
    if (!out_.Commit()) problem_ = out_.error();
    return problem_;
}

RideReplayer::RideReplayer(std::shared_ptr<const RideRecording> recording)
    : recording_(std::move(recording)) {}

// Leaves next_ one past the entry in force: with entries at frames 1, 5 and 9, frame 6 gives next_
// = 2 and applies the one of frame 5.
void RideReplayer::BeginFrame(Engine& engine) {
    const long long frame = static_cast<long long>(engine.time().frameCount);
    const auto& changes = recording_->changes;
    while (next_ < changes.size() && changes[next_].frame <= frame) ++next_;
    // Before the first entry the input stays as the pump left it.
    if (next_ == 0) return;
    const RideRecording::Change& now = changes[next_ - 1];
    // Set at every frame, changed or not, because the pump has put in its own state before.
    engine.input().SetRaw(now.input);
    // Input holds until the next entry, but actions run only at their own frame. After a failure
    // the input plays on and further actions are left out.
    if (now.frame != frame || !failure().empty()) return;
    for (const ScriptAction& action : now.actions)
        if (std::string why = performer_.Perform(engine, action); !why.empty()) {
            failure_ = "frame " + std::to_string(frame) + ": " + why;
            return;
        }
}

// Has its own position, apart from next_, so a frame's time can be asked before BeginFrame gets
// there. It moves forward only, and gives 0 before the first entry.
float RideReplayer::FrameTime(long long frame) {
    const auto& changes = recording_->changes;
    while (timeNext_ < changes.size() && changes[timeNext_].frame <= frame)
        frameTime_ = changes[timeNext_++].frameTime;
    return frameTime_;
}

}  // namespace ls
