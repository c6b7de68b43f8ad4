/*
 * Keeps a playing flag per source, logs plays, and forwards Play and Stop to one backend shared by
 * all sources. With no backend set, the flag alone answers isPlaying; with one, the backend
 * decides for a source whose flag is set.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(AudioSource);

namespace {

std::shared_ptr<AudioSource::Backend>& BackendSlot() {
    static std::shared_ptr<AudioSource::Backend> backend;
    return backend;
}

struct PlayLogState {
    std::vector<AudioSource::PlayRecord> records;
    long count = 0;
};

PlayLogState& Log() {
    static PlayLogState state = [] {
        PlayLogState fresh;
        fresh.records.reserve(AudioSource::kPlayLogCapacity);
        return fresh;
    }();
    return state;
}

// The log never outgrows its reserved 1024 entries: when full, the oldest 512 go and the new one
// makes 513. The count is not reduced by that.
void Record(const AudioSource& source) {
    PlayLogState& log = Log();
    ++log.count;
    // Drop the older half at once so a long run costs one move per few thousand plays.
    if (log.records.size() >= AudioSource::kPlayLogCapacity)
        log.records.erase(log.records.begin(), log.records.begin() + AudioSource::kPlayLogCapacity / 2);
    log.records.push_back({source.gameObject().name(), source.clip, Time::frameCount()});
}

}  // namespace

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    Record(*this);
    if (auto& backend = BackendSlot()) backend->Play(*this);
}

// playing_ stays set when a one-shot runs out, so a later Stop or OnDisable still reaches the
// backend and lets it drop its pointer to this source.
void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (auto& backend = BackendSlot()) backend->Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    // Without a device a clip has no length: it plays until stopped.
    if (auto& backend = BackendSlot()) return backend->IsPlaying(*this);
    return true;
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetBackend(std::shared_ptr<Backend> backend) { BackendSlot() = std::move(backend); }
// Not an owning pointer: it is valid while the slot, or another owner, holds the backend.
AudioSource::Backend* AudioSource::GetBackend() { return BackendSlot().get(); }

const std::vector<AudioSource::PlayRecord>& AudioSource::PlayLog() { return Log().records; }
long AudioSource::PlayCount() { return Log().count; }

void AudioSource::ClearPlayLog() {
    Log().records.clear();
    Log().count = 0;
}

void AudioSource::Reflect(FieldBinder& f) {
    f("clip", clip);
    f("loop", loop);
    f("volume", volume);
    f("spatialBlend", spatialBlend);
    f("music", music);
}

}  // namespace mega
