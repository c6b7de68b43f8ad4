/*
 * Plays clips on SDL_mixer channels and stays silent while no device is open. channels_ mirrors
 * the mixer's channels by index and notes the source last started on each, which is how Stop,
 * IsPlaying and the volume setters reach a sound. Play fetches a cached or newly loaded chunk
 * through Clip, takes a free channel and sets its volume. Losing the device drops chunks and
 * channels but keeps the looping sources in resume_, and the next device plays them again.
 */
#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/core/Debug.hpp"
#include "platform/core/Math.hpp"

namespace mega {

namespace {
// Also the size of channels_ while the mixer is open: with 48 sounds playing, a 49th is skipped.
constexpr int kChannels = 48;
}

AudioDevice::AudioDevice(std::string assetsRoot) : root_(std::move(assetsRoot)) {}

AudioDevice::~AudioDevice() {
    CloseMixer();
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(std::string* error) {
    if (open_) return true;
    // SDL counts subsystem inits, so a retry after a failed mixer open must not init again: the
    // destructor quits once.
    if (!initialized_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    // Kept up without a device too: it is what reports one being plugged in.
    initialized_ = true;
    return OpenMixer(error);
}

bool AudioDevice::OpenMixer(std::string* error) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = std::string("no audio device: ") + Mix_GetError();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    open_ = true;
    return true;
}

void AudioDevice::CloseMixer() {
    if (!open_) return;
    // Order matters: channels stop before their chunks are freed, and the chunks go before the
    // mixer closes.
    Mix_HaltChannel(-1);
    // Clips are converted to the device's format when loaded; the next device may differ.
    for (auto& [name, chunk] : clips_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    clips_.clear();
    // Lets a clip that failed be tried, and reported, again with the next device.
    missing_.clear();
    channels_.clear();
    Mix_CloseAudio();
    open_ = false;
}

void AudioDevice::OnDeviceAdded() {
    if (open_ || !Open(nullptr)) return;
    Debug::Log("an audio device was plugged in; sound is back");
    ApplyVolumes();
    // Play calls Stop, which erases from resume_, so the loop walks a list moved out of the
    // member.
    for (AudioSource* source : std::exchange(resume_, {})) Play(*source);
}

void AudioDevice::OnDeviceRemoved() {
    if (!open_) return;
    // Must run before CloseMixer empties channels_. One-shot sounds are not kept.
    for (int i = 0; i < static_cast<int>(channels_.size()); ++i) {
        const AudioSource* source = channels_[static_cast<size_t>(i)].source;
        if (source && source->loop && Mix_Playing(i)) resume_.push_back(const_cast<AudioSource*>(source));
    }
    CloseMixer();
    Debug::LogWarning("the audio device is gone; playing silent until one is plugged in");
}

void* AudioDevice::Clip(const std::string& clip) {
    if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
    if (missing_.count(clip)) return nullptr;
    // Clips are asset paths: nothing may climb out of the assets folder.
    std::filesystem::path rel(clip);
    bool safe = !clip.empty() && rel.is_relative();
    // Any ".." part is refused, so "a/../b.wav" fails although it would stay inside.
    for (const auto& part : rel) safe = safe && part != "..";
    Mix_Chunk* chunk = safe ? Mix_LoadWAV((std::filesystem::path(root_) / rel).string().c_str()) : nullptr;
    if (!chunk) {
        missing_.insert(clip);
        Debug::LogWarning("cannot play the clip \"" + clip + "\"" + (safe ? std::string(": ") + Mix_GetError() : ""));
        return nullptr;
    }
    clips_.emplace(clip, chunk);
    return chunk;
}

// A source holds at most one entry, because Play clears the old one first. The entry outlives a
// finished one-shot, hence the extra Mix_Playing test in IsPlaying.
int AudioDevice::ChannelOf(const AudioSource& source) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source == &source) return static_cast<int>(i);
    return -1;
}

void AudioDevice::ApplyVolume(int channel) {
    const Channel& c = channels_[static_cast<size_t>(channel)];
    // The product is clamped, not its factors. Master 0.8, effects 1 and a source at 0.5 give 0.4,
    // which is 51 of the mixer's 128 steps.
    float v = muted_ ? 0.f : master_ * (c.music ? music_ : effects_) * c.volume;
    Mix_Volume(channel, static_cast<int>(Mathf::Clamp01(v) * MIX_MAX_VOLUME + 0.5f));
}

void AudioDevice::ApplyVolumes() {
    for (int i = 0; open_ && i < static_cast<int>(channels_.size()); ++i) ApplyVolume(i);
}

void AudioDevice::Play(AudioSource& source) {
    if (!open_) return;
    Stop(source);  // a source plays one clip at a time, from the start
    auto* chunk = static_cast<Mix_Chunk*>(Clip(source.clip));
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;  // every channel busy: skip it
    channels_[static_cast<size_t>(channel)] = {&source, source.volume, source.music};
    ApplyVolume(channel);
}

void AudioDevice::Stop(AudioSource& source) {
    // Done without a device too, so a looping source stopped meanwhile does not start again with
    // the next one.
    resume_.erase(std::remove(resume_.begin(), resume_.end(), &source), resume_.end());
    if (!open_) return;
    int channel = ChannelOf(source);
    if (channel < 0) return;
    channels_[static_cast<size_t>(channel)].source = nullptr;
    Mix_HaltChannel(channel);
}

bool AudioDevice::IsPlaying(const AudioSource& source) const {
    int channel = open_ ? ChannelOf(source) : -1;
    return channel >= 0 && Mix_Playing(channel);
}

void AudioDevice::SetMasterVolume(float volume) {
    master_ = Mathf::Clamp01(volume);
    ApplyVolumes();
}

void AudioDevice::SetMusicVolume(float volume) {
    music_ = Mathf::Clamp01(volume);
    ApplyVolumes();
}

void AudioDevice::SetEffectsVolume(float volume) {
    effects_ = Mathf::Clamp01(volume);
    ApplyVolumes();
}

void AudioDevice::SetMuted(bool muted) {
    muted_ = muted;
    ApplyVolumes();
}

}  // namespace mega
