#pragma once
// The player's settings: master, music and effects volume, fullscreen, vibration and the frame
// rate counter. They live in the saved-data store under keys of their own, next to the progress,
// are read at every use like the rest of the saved data, and are written and flushed at every
// change, so the next start uses them.
namespace mega {

struct GameSettings {
    static constexpr const char* KeyMasterVolume = "MasterVolume";
    static constexpr const char* KeyMusicVolume = "MusicVolume";
    static constexpr const char* KeyEffectsVolume = "EffectsVolume";
    static constexpr const char* KeyFullscreen = "Fullscreen";
    static constexpr const char* KeyVibration = "Vibration";
    static constexpr const char* KeyShowFrameRate = "ShowFrameRate";
    static constexpr int kMaxVolume = 100;

    int masterVolume = 80;  // percent, 0..kMaxVolume
    int musicVolume = 100;
    int effectsVolume = 100;
    bool fullscreen = false;
    bool vibration = true;
    bool showFrameRate = false;

    // The saved settings: a missing key keeps its default, a volume out of range is clamped.
    static GameSettings Load();
    void Save() const;

    bool operator==(const GameSettings&) const = default;
};

}  // namespace mega
