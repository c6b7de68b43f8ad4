#pragma once
// A fire that burns for a set time and then goes out by itself (burning building sites).
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace mega {

class FireEffectController : public Component {
public:
    Ref<ParticleSystem> particle;
    bool isFireing = false;
    float currentTimer = 0;

    bool IsFireing() const { return isFireing; }
    // Playing a burning fire restarts its timer with the new duration.
    void Play(float duration);
    void Stop();

    void Awake() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
