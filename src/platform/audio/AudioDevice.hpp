#pragma once
// Real playback for AudioSource through SDL2_mixer: every source plays its clip (a path under
// the assets folder, e.g. "audio/music_loop.wav") on a mixer channel of its own, looping ones
// for ever. A master volume, a music and an effects volume and a mute switch apply to every
// channel at once. Clips load on first use and stay cached; a clip that cannot be read is
// reported once and stays silent. Without a device (none at start, or pulled out) the game
// plays silent; when one is plugged in, sound comes back and looping sounds start again.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioSource.hpp"

namespace mega {

class AudioDevice : public AudioSource::Backend {
public:
    explicit AudioDevice(std::string assetsRoot);
    ~AudioDevice() override;

    // Opens the audio device; false with `error` when there is none (the game plays silent).
    bool Open(std::string* error);
    bool isOpen() const { return open_; }
    // A device was plugged in: opens it if none is open.
    void OnDeviceAdded();
    // The open device went away: plays silent until the next one is added.
    void OnDeviceRemoved();

    void SetMasterVolume(float volume);  // 0..1
    float masterVolume() const { return master_; }
    void SetMusicVolume(float volume);  // 0..1, sources marked as music
    void SetEffectsVolume(float volume);  // 0..1, every other source
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;

private:
    struct Channel {
        const AudioSource* source = nullptr;
        float volume = 1;
        bool music = false;
    };
    bool OpenMixer(std::string* error);
    void CloseMixer();
    void* Clip(const std::string& clip);  // Mix_Chunk
    int ChannelOf(const AudioSource& source) const;
    void ApplyVolume(int channel);
    void ApplyVolumes();

    std::string root_;
    bool initialized_ = false;  // SDL's audio subsystem, which reports devices coming and going
    bool open_ = false;
    float master_ = 0.8f, music_ = 1, effects_ = 1;
    bool muted_ = false;
    std::unordered_map<std::string, void*> clips_;
    std::unordered_set<std::string> missing_;
    std::vector<Channel> channels_;
    std::vector<AudioSource*> resume_;  // looping sounds cut off by a lost device
};

}  // namespace mega
