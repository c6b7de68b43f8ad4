/*
 * Plays the stage's sounds, either one fixed source or the next variant of a group. Each group
 * method passes its own list and index to PlaySound, which does the rotation, while single sounds
 * go straight to PlaySingle.
 */
#include "effects/AudioManager.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Random.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(AudioManager);

namespace {

// A source that fails the Exists test is skipped without a sound, yet PlaySound still moves the
// index past it.
void PlaySingle(const Ref<AudioSource>& source) {
    if (source.Exists()) source->Play();
}

}  // namespace

void AudioManager::PlaySound(AudioGroup& audio, int& index) {
    // Stages fill every group they play; an empty one stays silent rather than faulting.
    if (audio.empty()) return;
    // The index is a public field and the group may have shrunk since the last play: with 3
    // sources, 3 or -1 starts again at 0.
    if (index < 0 || index >= static_cast<int>(audio.size())) index = 0;
    PlaySingle(audio[static_cast<size_t>(index)]);
    ++index;
    if (index >= static_cast<int>(audio.size())) index = 0;
}

void AudioManager::PlayBuildDestruction() { PlaySound(buildDestruction, buildDestructionIndex); }
void AudioManager::PlayBuildKick() { PlaySound(buildKick, buildKickIndex); }
void AudioManager::PlayVoice() { PlaySound(voices, voicesIndex); }
void AudioManager::PlayExplosion() { PlaySound(explosion, explosionIndex); }
void AudioManager::PlayWalk() { PlaySound(walk, walkIndex); }

void AudioManager::PlayEat() {
    if (Random::Range(0, 2) == 1) PlaySound(eat, eatIndex);
}

void AudioManager::PlayBackground() { PlaySingle(background); }
void AudioManager::PlayBuySkill() { PlaySingle(buySkill); }
void AudioManager::PlayLevelUp() { PlaySingle(levelUp); }

void AudioManager::Reflect(FieldBinder& f) {
    f("background", background);
    f("buildDestruction", buildDestruction);
    f("buildKick", buildKick);
    f("buySkill", buySkill);
    f("eat", eat);
    f("levelUp", levelUp);
    f("voices", voices);
    f("explosion", explosion);
    f("walk", walk);
}

}  // namespace mega
