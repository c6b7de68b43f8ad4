#pragma once
// The stage's sound board: three single sounds and six groups of variants. A group plays its
// sources in strict rotation, each group with its own index.
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class AudioManager : public Component {
public:
    using AudioGroup = std::vector<Ref<AudioSource>>;

    Ref<AudioSource> background;
    AudioGroup buildDestruction;
    AudioGroup buildKick;
    Ref<AudioSource> buySkill;
    AudioGroup eat;
    Ref<AudioSource> levelUp;
    AudioGroup voices;
    AudioGroup explosion;
    AudioGroup walk;

    int buildDestructionIndex = 0;
    int buildKickIndex = 0;
    int eatIndex = 0;
    int voicesIndex = 0;
    int explosionIndex = 0;
    int walkIndex = 0;

    // Plays audio[index], then moves index on, wrapping to 0 at the group's length.
    void PlaySound(AudioGroup& audio, int& index);

    void PlayBuildDestruction();
    void PlayBuildKick();
    void PlayVoice();
    void PlayExplosion();
    void PlayWalk();
    // Plays on about half of the calls; the index moves only when a sound plays.
    void PlayEat();

    void PlayBackground();
    void PlayBuySkill();
    void PlayLevelUp();

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
