#pragma once
// A sound emitter on a scene object: one clip, looping or not, at a volume. Headless runs have no
// device; Play and Stop then only keep the playing flag and append to a play log that tests read.
// The windowed backend plugs real playback in through SetBackend.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace mega {

class AudioSource : public Component {
public:
    // Real playback. Called for every Play and Stop; IsPlaying answers for sources it started.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void Play(AudioSource& source) = 0;
        virtual void Stop(AudioSource& source) = 0;
        virtual bool IsPlaying(const AudioSource& source) const = 0;
    };

    struct PlayRecord {
        std::string object;  // name of the source's scene object
        std::string clip;
        long frame = 0;
    };

    std::string clip;
    bool loop = false;
    float volume = 1;
    float spatialBlend = 0;  // 0 = flat stereo, 1 = fully positional
    bool music = false;      // the player's music volume applies to it, not the effects volume

    // Starts the clip from the beginning; a source that is inactive or disabled stays silent.
    void Play();
    void Stop();
    bool isPlaying() const;

    static void SetBackend(std::shared_ptr<Backend> backend);
    static Backend* GetBackend();

    // Every Play that made a sound, in order, bounded to the latest kPlayLogCapacity entries.
    static constexpr size_t kPlayLogCapacity = 1024;
    static const std::vector<PlayRecord>& PlayLog();
    static long PlayCount();  // all plays since the last clear, also those dropped from the log
    static void ClearPlayLog();

    void OnDisable() override;
    void Reflect(FieldBinder& f) override;

private:
    bool playing_ = false;
};

}  // namespace mega
