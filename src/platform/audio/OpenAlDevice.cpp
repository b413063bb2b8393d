#include "platform/audio/OpenAlDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AlOutput.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace ls {

namespace {

/// Where and how loud a source is heard this frame.
struct Mix {
    float gain = 1;
    Vec3 direction = Vec3::Forward();  // in the listener's frame
};

struct Pose {
    Vec3 position;
    Quat rotation;
};

/// What a voice was last told, so that only changes are sent. A voice fresh from the pool has been told
/// nothing but that it does not loop.
struct Voice {
    ALuint source = 0;
    const AudioClip* clip = nullptr;
    bool reversed = false;
    bool running = false;  // told to play; false while held or not yet started
    bool loop = false;
    float gain = -1, pitch = -1;
    Vec3 direction{0, 0, 0};
};

struct Shot {
    uint32_t id = 0;
    Voice voice;
};

struct Track {
    AudioSource* source = nullptr;
    Voice main;
    uint32_t playCount = 0;
    bool seen = false;  // a Play before the device first looked counts as a fresh start
    uint32_t lastShotId = 0;
    std::vector<Shot> shots;
};

constexpr float kDirectionEpsilon = 1e-3f;  // about 0.06 degrees
constexpr float kGainEpsilon = 1e-4f;
constexpr float kMaxPitch = 255;  // OpenAL Soft's own ceiling
constexpr int kCameraRetryFrames = 30;

/// Clamps to 0..1, reading NaN as 0.
float Unit(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;
}

bool Differs(const Vec3& a, const Vec3& b, float epsilon) {
    return std::fabs(a.x - b.x) > epsilon || std::fabs(a.y - b.y) > epsilon || std::fabs(a.z - b.z) > epsilon;
}

}  // namespace

struct OpenAlDevice::Impl {
    OpenAlDevice* owner = nullptr;
    AudioOptions options;
    std::unique_ptr<AlOutput> out;
    WavWriter recording;
    std::string recordingProblem;  // why the asked-for recording is missing or incomplete
    std::vector<Track> tracks;
    // tracks before this one are awake: their sources play or just did; the rest are quiet and cost
    // nothing per frame until a Play or a one-shot wakes them
    std::size_t awake = 0;
    std::vector<AudioListener*> listeners;
    Ref<Camera> camera;
    int cameraRetry = 0;
    Pose listener;
    bool attached = false;
    bool mixing = false;  // a loopback whose mix is wanted: by the caller, or by the recording
    int changes = 0;
    double framesDue = 0;
    std::vector<float> scratch, rendered;

    void Open() {
        bool record = !options.recordFile.empty();
        out = std::make_unique<AlOutput>(options, record || options.output == AudioOptions::Output::Loopback);
        if (record && out->kind() != AlOutput::Kind::Loopback)
            recordingProblem = "the sound library cannot mix sound for a file";
        else if (record && !recording.Open(options.recordFile, out->sampleRate(), 2))
            recordingProblem = recording.error();
        if (!recordingProblem.empty())
            Log::Warn("audio: cannot record the sound to '", options.recordFile.string(),
                      "': ", recordingProblem, "; the game runs silent");
        mixing = out->kind() == AlOutput::Kind::Loopback && (!record || recording.isOpen());
    }

    // ---- the listener ----

    Pose ListenerPose(Engine& engine) {
        Transform* ears = nullptr;
        if (!listeners.empty()) {
            ears = &listeners.back()->transform();
        } else {
            Camera* main = camera.get();
            if (!main || !main->isActiveAndEnabled() || !main->gameObject().CompareTag("MainCamera")) {
                // a scan of the scene, so done again only when the camera went or after a pause
                main = nullptr;
                if (cameraRetry <= 0) {
                    camera = MakeRef(Camera::Main(engine));
                    main = camera.get();
                    cameraRetry = main ? 0 : kCameraRetryFrames;
                } else {
                    --cameraRetry;
                }
            }
            if (main) ears = &main->transform();
        }
        return ears ? Pose{ears->position(), ears->rotation()} : Pose{};
    }

    Mix MixOf(const AudioSource& s) const {
        Mix mix;
        float base = s.mute ? 0.0f : s.volume() * owner->groupVolume(s.group);
        float blend = Unit(s.spatialBlend);
        if (blend <= 0) {
            mix.gain = base;
            return mix;
        }
        Vec3 offset = s.transform().position() - listener.position;
        float distance = offset.Length();
        float nearest = std::max(s.minDistance, 1e-3f);
        float fade =
            distance <= nearest ? 1.0f : nearest / std::min(distance, std::max(s.maxDistance, nearest));
        mix.gain = base * ((1 - blend) + blend * fade);
        if (distance > 1e-4f) {
            Vec3 toward = listener.rotation.Inverse() * (offset * (1 / distance));
            Vec3 swung = Lerp(Vec3::Forward(), toward, blend);
            // halfway between ahead and straight behind is no direction at all: keep it ahead
            if (swung.SquaredLength() > 1e-6f) mix.direction = swung.Normalized();
        }
        return mix;
    }

    // ---- voices ----

    void Free(Voice& voice) {
        if (voice.source) {
            out->ReleaseSource(voice.source);
            ++changes;
        }
        voice = Voice{};
    }

    /// Binds the clip to the voice at `offset` seconds into the samples it plays; the voice stays
    /// stopped until Apply runs it. False when the clip cannot be played.
    bool Bind(Voice& voice, const AudioClipRef& clip, bool reversed, float offset) {
        ALuint buffer = out->Buffer(clip, reversed);
        if (!buffer) return false;
        alSourceRewind(voice.source);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        float length = clip->length();
        if (offset > 0 && offset < length) alSourcef(voice.source, AL_SEC_OFFSET, offset);
        voice.clip = clip.get();
        voice.reversed = reversed;
        voice.running = false;
        changes += 2;
        return true;
    }

    void Apply(Voice& voice, float gain, float pitch, bool loop, const Vec3& direction, bool held) {
        gain = Unit(gain);
        if (std::fabs(gain - voice.gain) > kGainEpsilon) {
            alSourcef(voice.source, AL_GAIN, gain);
            voice.gain = gain;
            ++changes;
        }
        pitch = std::isfinite(pitch) ? std::min(std::fabs(pitch), kMaxPitch) : 0.0f;
        if (pitch != voice.pitch) {
            alSourcef(voice.source, AL_PITCH, pitch);
            voice.pitch = pitch;
            ++changes;
        }
        if (loop != voice.loop) {
            alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            voice.loop = loop;
            ++changes;
        }
        if (Differs(direction, voice.direction, kDirectionEpsilon)) {
            // the engine's forward is +z, OpenAL's is -z
            alSource3f(voice.source, AL_POSITION, direction.x, direction.y, -direction.z);
            voice.direction = direction;
            ++changes;
        }
        if (held == !voice.running) return;
        voice.running = !held;
        ++changes;
        if (held) {
            alSourcePause(voice.source);
            return;
        }
        // a clip that already played out stays ended rather than starting over
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state == AL_INITIAL || state == AL_PAUSED) alSourcePlay(voice.source);
    }

    // ---- sources ----

    /// Brings the voices of one source in line with it; true when it is quiet and has no voice left.
    bool Sync(Track& t, bool allPaused) {
        AudioSource& s = *t.source;
        bool started = s.isStarted() && s.clip;
        if (!started && s.oneShots().empty() && !t.main.source && t.shots.empty()) {
            t.playCount = s.playCount();
            t.seen = true;
            return true;
        }
        Mix mix = MixOf(s);
        bool held = allPaused || s.isPaused();
        bool reversed = s.pitch < 0;
        SyncMain(t, s, started, reversed, mix, held);
        SyncShots(t, s, reversed, mix, held);
        return false;
    }

    void SyncMain(Track& t, AudioSource& s, bool started, bool reversed, const Mix& mix, bool held) {
        bool restart = !t.seen || t.playCount != s.playCount();
        t.playCount = s.playCount();
        t.seen = true;
        if (!started) {
            Free(t.main);
            return;
        }
        bool fresh = !t.main.source;
        if (fresh && !(t.main.source = out->AcquireSource())) return;  // all voices busy: try next frame
        if (restart || fresh || t.main.clip != s.clip.get() || t.main.reversed != reversed) {
            // a restart plays from the start; a new clip, a turned pitch or a late voice joins the
            // playback where the source has it
            float length = s.clip->length();
            float at = restart ? 0.0f : (reversed ? length - s.time() : s.time());
            if (!Bind(t.main, s.clip, reversed, at)) {
                Free(t.main);
                return;
            }
        }
        Apply(t.main, mix.gain, s.pitch, s.loop, mix.direction, held);
    }

    void SyncShots(Track& t, AudioSource& s, bool reversed, const Mix& mix, bool held) {
        const std::vector<OneShot>& shots = s.oneShots();
        // both lists run in increasing id: a voice whose shot has ended goes
        std::size_t next = 0;
        std::erase_if(t.shots, [&](Shot& shot) {
            while (next < shots.size() && shots[next].id < shot.id) ++next;
            if (next < shots.size() && shots[next].id == shot.id) return false;
            Free(shot.voice);
            return true;
        });
        for (const OneShot& shot : shots) {
            if (shot.id <= t.lastShotId) continue;
            t.lastShotId = shot.id;
            Shot started{shot.id, {}};
            // with every voice busy a one-shot is skipped: it would be late by the time one frees
            if (!(started.voice.source = out->AcquireSource())) continue;
            if (!Bind(started.voice, shot.clip, reversed, 0)) {
                Free(started.voice);
                continue;
            }
            t.shots.push_back(started);
        }
        std::size_t i = 0;
        for (Shot& voice : t.shots) {
            while (shots[i].id != voice.id) ++i;
            const OneShot& shot = shots[i];
            float length = shot.clip->length();
            // a turned pitch plays on from where the shot is, the other way
            if (voice.voice.reversed != reversed &&
                !Bind(voice.voice, shot.clip, reversed, reversed ? length - shot.time : shot.time))
                continue;
            Apply(voice.voice, mix.gain * shot.volumeScale, s.pitch, false, mix.direction, held);
        }
    }

    void Swap(std::size_t a, std::size_t b) {
        if (a == b) return;
        std::swap(tracks[a], tracks[b]);
        Register(*tracks[a].source, owner, static_cast<int>(a));
        Register(*tracks[b].source, owner, static_cast<int>(b));
    }
    void Wake(std::size_t slot) {
        if (slot < awake) return;
        Swap(slot, awake);
        ++awake;
    }
    void Sleep(std::size_t slot) {
        Swap(slot, awake - 1);
        --awake;
    }

    void Untrack(Track& t) {
        Free(t.main);
        for (Shot& shot : t.shots) Free(shot.voice);
        t.shots.clear();
    }

    // ---- output ----

    void Advance(float seconds) {
        if (!mixing || !(seconds > 0)) return;
        framesDue += static_cast<double>(seconds) * out->sampleRate();
        auto frames = static_cast<std::size_t>(framesDue);
        framesDue -= static_cast<double>(frames);
        if (frames == 0) return;
        scratch.resize(frames * 2);
        out->Render(scratch);
        if (recording.isOpen())
            recording.Write(scratch);
        else
            rendered.insert(rendered.end(), scratch.begin(), scratch.end());
    }

    void FinishRecording() {
        if (!recording.isOpen()) return;
        mixing = false;
        uint64_t frames = recording.framesWritten();
        if (recording.Close())
            Log::Info("audio: wrote ", static_cast<double>(frames) / out->sampleRate(), " s of sound to '",
                      options.recordFile.string(), "'");
        else
            recordingProblem = recording.error();
        if (!recordingProblem.empty())
            Log::Warn("audio: the sound recording '", options.recordFile.string(),
                      "' is incomplete: ", recordingProblem);
    }
};

OpenAlDevice::OpenAlDevice(const AudioOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->options = options;
    SetGroupVolume(AudioGroup::Music, options.musicVolume);
    SetGroupVolume(AudioGroup::Effects, options.effectsVolume);
    impl_->Open();
}

OpenAlDevice::~OpenAlDevice() {
    impl_->out->MakeCurrent();
    for (Track& t : impl_->tracks) {
        impl_->Untrack(t);
        Register(*t.source, nullptr, -1);
    }
    for (AudioListener* l : impl_->listeners) Register(*l, nullptr);
    impl_->FinishRecording();
}

void OpenAlDevice::Attach(Engine& engine) {
    impl_->attached = true;
}

void OpenAlDevice::EndFrame(Engine& engine) {
    Impl& d = *impl_;
    if (!d.attached) return;
    d.out->MakeCurrent();
    d.changes = 0;
    d.listener = d.ListenerPose(engine);
    for (std::size_t i = 0; i < d.awake;) {
        if (d.Sync(d.tracks[i], engine.audioPaused))
            d.Sleep(i);  // the last awake track moves here and is synced next
        else
            ++i;
    }
    d.Advance(engine.time().unscaledDeltaTime);
}

void OpenAlDevice::Detach(Engine& engine) {
    Impl& d = *impl_;
    d.out->MakeCurrent();
    for (Track& t : d.tracks) d.Untrack(t);
    d.FinishRecording();
    d.attached = false;
}

void OpenAlDevice::AddSource(AudioSource& source) {
    if (SlotOf(source) >= 0) return;
    Register(source, this, static_cast<int>(impl_->tracks.size()));
    impl_->tracks.push_back(Track{&source});
    impl_->Wake(impl_->tracks.size() - 1);
}

void OpenAlDevice::WakeSource(AudioSource& source) {
    int slot = SlotOf(source);
    if (slot >= 0 && slot < static_cast<int>(impl_->tracks.size()) && impl_->tracks[slot].source == &source)
        impl_->Wake(static_cast<std::size_t>(slot));
}

void OpenAlDevice::RemoveSource(AudioSource& source) {
    Impl& d = *impl_;
    int slot = SlotOf(source);
    if (slot < 0 || slot >= static_cast<int>(d.tracks.size()) || d.tracks[slot].source != &source) return;
    d.out->MakeCurrent();
    d.Untrack(d.tracks[slot]);
    // swapped to the end of the awake tracks, then to the end of all, so removal costs the same whatever
    // the number of sources
    auto at = static_cast<std::size_t>(slot);
    if (at < d.awake) {
        d.Sleep(at);
        at = d.awake;
    }
    d.Swap(at, d.tracks.size() - 1);
    d.tracks.pop_back();
    Register(source, nullptr, -1);
}

void OpenAlDevice::AddListener(AudioListener& listener) {
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), &listener) != impl_->listeners.end())
        return;
    impl_->listeners.push_back(&listener);
    Register(listener, this);
}

void OpenAlDevice::RemoveListener(AudioListener& listener) {
    std::erase(impl_->listeners, &listener);
    Register(listener, nullptr);
}

std::string OpenAlDevice::recordingProblem() const {
    return impl_->recordingProblem;
}

std::string OpenAlDevice::outputName() const {
    const Impl& d = *impl_;
    if (d.recording.isOpen()) return "WAV file " + d.options.recordFile.string();
    switch (d.out->kind()) {
        case AlOutput::Kind::Speakers:
            return "speakers (" + d.out->deviceName() + ")";
        case AlOutput::Kind::Loopback:
            return d.mixing ? "loopback" : "silent";
        case AlOutput::Kind::Silent:
        case AlOutput::Kind::Dead:
            return "silent";
    }
    return "silent";
}

int OpenAlDevice::sampleRate() const {
    return impl_->out->sampleRate();
}

std::vector<float> OpenAlDevice::TakeRendered() {
    return std::exchange(impl_->rendered, {});
}

OpenAlDevice::Stats OpenAlDevice::stats() const {
    return {static_cast<int>(impl_->tracks.size()), static_cast<int>(impl_->awake),
            impl_->out->sourcesInUse(), impl_->changes};
}

}  // namespace ls
