#include "platform/audio/AudioClip.h"

#include <map>
#include <mutex>

#include "platform/core/Json.h"

namespace ls {

namespace {

struct Entry {
    AudioClips::Generator generator;
    AudioClipRef clip;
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

}  // namespace

bool AudioClips::Register(std::string name, Generator generator) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.entries[std::move(name)] = Entry{std::move(generator), nullptr};
    return true;
}

AudioClipRef AudioClips::Find(std::string_view name) {
    Registry& r = TheRegistry();
    // held while generating, so a clip wanted by two threads at once is made once
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it == r.entries.end()) return nullptr;
    Entry& entry = it->second;
    if (!entry.clip) {
        auto clip = std::make_shared<AudioClip>(entry.generator());
        clip->name = it->first;
        entry.clip = std::move(clip);
    }
    return entry.clip;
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
