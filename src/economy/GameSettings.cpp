/*
 * Moves the settings between a plain struct and the current persistent store. Load starts from the
 * struct's defaults and replaces them with what is saved; Save writes all six values and then
 * flushes once.
 */
#include "economy/GameSettings.hpp"

#include <algorithm>

#include "platform/storage/PersistentStore.hpp"

namespace mega {

namespace {

int ReadInt(PersistentStore& store, const char* key, int defaultValue) {
    return store.HasKey(key) ? store.GetInt(key, defaultValue) : defaultValue;
}

int ReadVolume(PersistentStore& store, const char* key, int defaultValue) {
    // Clamps on reading only: a saved 150 loads as 100 and -5 as 0, while Save writes the volume
    // as it stands.
    return std::clamp(ReadInt(store, key, defaultValue), 0, GameSettings::kMaxVolume);
}

bool ReadSwitch(PersistentStore& store, const char* key, bool defaultValue) {
    // Any nonzero saved number counts as on; the default goes through the same integer form.
    return ReadInt(store, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

GameSettings GameSettings::Load() {
    PersistentStore& store = PersistentStore::Current();
    GameSettings s;
    // Each member is passed as its own default, so the struct's initializers alone decide the
    // defaults.
    s.masterVolume = ReadVolume(store, KeyMasterVolume, s.masterVolume);
    s.musicVolume = ReadVolume(store, KeyMusicVolume, s.musicVolume);
    s.effectsVolume = ReadVolume(store, KeyEffectsVolume, s.effectsVolume);
    s.fullscreen = ReadSwitch(store, KeyFullscreen, s.fullscreen);
    s.vibration = ReadSwitch(store, KeyVibration, s.vibration);
    s.showFrameRate = ReadSwitch(store, KeyShowFrameRate, s.showFrameRate);
    return s;
}

void GameSettings::Save() const {
    PersistentStore& store = PersistentStore::Current();
    store.SetInt(KeyMasterVolume, masterVolume);
    store.SetInt(KeyMusicVolume, musicVolume);
    store.SetInt(KeyEffectsVolume, effectsVolume);
    store.SetInt(KeyFullscreen, fullscreen ? 1 : 0);
    store.SetInt(KeyVibration, vibration ? 1 : 0);
    store.SetInt(KeyShowFrameRate, showFrameRate ? 1 : 0);
    store.Flush();
}

}  // namespace mega
