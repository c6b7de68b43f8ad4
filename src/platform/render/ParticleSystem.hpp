#pragma once
// A particle emitter: play, stop, is playing. The simulation is simple and cheap (positions,
// velocities, ages in a flat array) and the renderer draws the live particles as billboards.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleSystem : public Component {
public:
    // Emitter description, as stage files set it.
    float duration = 1;       // seconds of emission per play
    bool looping = false;
    bool playOnAwake = false;
    float rateOverTime = 20;  // particles per second
    int burstCount = 0;       // particles emitted at once on Play
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.5f;
    float endSizeFactor = 0.2f;  // size at the end of life relative to the start
    float gravityModifier = 0;
    float spread = 1;            // 0: straight up, 1: hemisphere, 2: sphere
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    int maxParticles = 200;

    void Play();
    void Stop();  // stops emitting; live particles fade out
    void Clear();
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;

private:
    void Emit(int count);
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

}  // namespace mega
