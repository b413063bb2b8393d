/*
 * Keeps one music source and its switch in step with the stored choice. Start brings both in line
 * with the store; later flips go through toggleMusic, whose routine reads the switch at the end of
 * the frame, stores the choice with a matching volume, and then plays or pauses the source.
 */
#include "menus/SettingsLoader.h"

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Toggle.h"

namespace ls {

SettingsLoader* SettingsLoader::Instance = nullptr;

LS_REGISTER_COMPONENT(SettingsLoader) {
    t.Field("musicSource", &SettingsLoader::musicSource)
        .Field("musicToggle", &SettingsLoader::musicToggle)
        .Method("toggleMusic", &SettingsLoader::toggleMusic);
}

void SettingsLoader::Awake() {
    Instance = this;
}

void SettingsLoader::OnDestroy() {
    // A later instance may have taken the pointer in its own Awake; then it must stay.
    if (Instance == this) Instance = nullptr;
}

void SettingsLoader::Start() {
    PrefStore& prefs = engine().prefs();
    const bool on = prefs.GetInt(keys::kMusic) == keys::kYes;
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(on);
    if (!musicSource) return;
    if (on && !musicSource->isPlaying()) {
        // Pausing keeps the place in the track, so a source that was already started is resumed;
        // Play is for the first start.
        if (musicSource->isStarted())
            musicSource->UnPause();
        else
            musicSource->Play();
    } else if (!on && musicSource->isPlaying()) {
        musicSource->Pause();
    }
    musicSource->SetVolume(StoredSetting(prefs, keys::kMusicVolume));
}

void SettingsLoader::toggleMusic() {
    // The name must match the one given to StartRoutine below, or the earlier waiting save would
    // not be replaced.
    StopRoutine("chekcMusic");
    StartRoutine("chekcMusic", chekcMusic());
}

Routine SettingsLoader::chekcMusic() {
    co_await EndOfFrame();
    if (!musicToggle) co_return;
    PrefStore& prefs = engine().prefs();
    // the stored volume is heard from the next start of a reader of "MusicVolume" on
    if (musicToggle->isOn()) {
        prefs.SetInt(keys::kMusic, keys::kYes);
        prefs.SetFloat(keys::kMusicVolume, 1.0f);
        if (musicSource && !musicSource->isPlaying()) {
            if (musicSource->isStarted())
                musicSource->UnPause();
            else
                musicSource->Play();
        }
    } else {
        prefs.SetInt(keys::kMusic, 0);
        prefs.SetFloat(keys::kMusicVolume, 0.0f);
        if (musicSource && musicSource->isPlaying()) musicSource->Pause();
    }
}

}  // namespace ls
