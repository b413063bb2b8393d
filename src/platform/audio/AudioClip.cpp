/*
 * Keeps a registry of named audio clips and makes both clips and samples as late as possible.
 * Register stores a generator, Find runs it on first use, and the clip's own samples() fills in
 * the sample data when first asked. Prefetch starts that last step on background threads. One
 * mutex guards the registry, while each clip's once flag guards its samples, so sample making does
 * not need the registry's lock.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

#include "platform/core/Json.h"

namespace ls {

namespace {

// The generator runs with the registry's mutex held, and that mutex is not recursive, so a
// generator must not call AudioClips itself.
struct Entry {
    AudioClips::Generator generator;
    AudioClipRef clip;
    bool prefetched = false;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
    std::vector<std::future<void>> prefetches;  // waited for at exit, so no thread outlives the clips
};

// reached from static initialisers of other files, so made on first use
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

/// The clip of an entry, generated on its first use; the registry's lock is held.
const AudioClipRef& ClipOf(const std::string& name, Entry& entry) {
    // If the generator throws, the clip stays null and the next request tries again.
    if (!entry.clip) {
        auto clip = std::make_shared<AudioClip>(entry.generator());
        clip->name = name;
        entry.clip = std::move(clip);
    }
    return entry.clip;
}

}  // namespace

// Takes finished samples and drops an incomplete last frame: 7 samples in 2 channels give 3 frames
// and keep 6. Using up the once flag here stops samples() from filling the store again.
AudioClip::AudioClip(int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(std::max(channels, 1)) {
    frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels_));
    samples.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
    std::call_once(store_->once, [&] { store_->samples = std::move(samples); });
}

// Only the length is fixed now; the maker waits for the first call of samples().
AudioClip::AudioClip(int sampleRate, int channels, int frames, SampleMaker make)
    : sampleRate_(sampleRate), channels_(std::max(channels, 1)), frames_(std::max(frames, 0)) {
    store_->make = std::move(make);
}

// Threads that arrive together wait for the one doing the work. If the maker throws, the flag
// stays unused and a later call tries again.
const std::vector<float>& AudioClip::samples() const {
    std::call_once(store_->once, [this] {
        if (store_->make) store_->samples = store_->make();
        // Cuts or pads with zeros to the promised length, so callers can index by frames and
        // channels.
        store_->samples.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
    });
    return store_->samples;
}

bool AudioClips::Register(std::string name, Generator generator) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // A repeated name replaces the entry; holders of the old clip keep it, and the next Find
    // generates anew.
    r.entries[std::move(name)] = Entry{std::move(generator), nullptr, false};
    return true;
}

AudioClipRef AudioClips::Find(std::string_view name) {
    Registry& r = TheRegistry();
    // held while generating, so a clip wanted by two threads at once is made once
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    return it == r.entries.end() ? nullptr : ClipOf(it->first, it->second);
}

void AudioClips::Prefetch() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& [name, entry] : r.entries) {
        if (entry.prefetched) continue;
        entry.prefetched = true;
        AudioClipRef clip = ClipOf(name, entry);
        // The future must be kept: one from std::async waits in its destructor, so dropping it
        // here would block until the samples were made.
        r.prefetches.push_back(std::async(std::launch::async, [clip] { clip->samples(); }));
    }
}

std::vector<std::string> AudioClips::Names() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (auto& [name, entry] : r.entries) names.push_back(name);
    return names;
}

// Null clears the clip. An unknown name leaves it null too, then throws with the known names in
// alphabetical order.
void ReadValue(AudioClipRef& clip, const Json& j, LoadContext&) {
    if (j.is_null()) {
        clip.reset();
        return;
    }
    if (!j.is_string()) throw ValueError("expected an audio clip name or null, got " + Describe(j));
    std::string name = j.get<std::string>();
    clip = AudioClips::Find(name);
    if (clip) return;
    std::string known;
    for (const std::string& n : AudioClips::Names()) known += (known.empty() ? "" : ", ") + n;
    throw ValueError("unknown audio clip '" + name + "' (known: " + (known.empty() ? "none" : known) + ")");
}

}  // namespace ls
