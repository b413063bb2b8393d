#include "platform/audio/AudioClip.h"

#include <future>
#include <map>
#include <mutex>

namespace ls {

namespace {

struct Entry {
    AudioClips::Generator generator;
    std::shared_future<AudioClipRef> clip;  // made, being made, or not asked for yet (invalid)
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
};

// reached from static initialisers of other files, so made on first use
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::shared_future<AudioClipRef> Make(const std::string& name, const AudioClips::Generator& generator,
                                      std::launch how) {
    return std::async(how,
                      [name, generator] {
                          auto clip = std::make_shared<AudioClip>(generator());
                          clip->name = name;
                          return AudioClipRef(std::move(clip));
                      })
        .share();
}

}  // namespace

bool AudioClips::Register(std::string name, Generator generator) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.entries[std::move(name)] = Entry{std::move(generator), {}};
    return true;
}

AudioClipRef AudioClips::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::shared_future<AudioClipRef> clip;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.entries.find(name);
        if (it == r.entries.end()) return nullptr;
        Entry& entry = it->second;
        // deferred: the first thread to wait makes it, a second one waits for that, so it is made once
        if (!entry.clip.valid()) entry.clip = Make(it->first, entry.generator, std::launch::deferred);
        clip = entry.clip;
    }
    return clip.get();
}

void AudioClips::Prefetch() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (auto& [name, entry] : r.entries)
        if (!entry.clip.valid()) entry.clip = Make(name, entry.generator, std::launch::async);
}

std::vector<std::string> AudioClips::Names() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (auto& [name, entry] : r.entries) names.push_back(name);
    return names;
}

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
