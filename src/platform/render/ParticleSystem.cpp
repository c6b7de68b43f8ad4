/*
 * Spawns, moves and retires particles on the CPU. Play resets the clock and fires a burst through
 * Emit, then each Update emits by rate, ages and moves the particles, and erases the expired ones.
 * Stop only ends emission, so Update keeps simulating what is still alive. Emit is the one place
 * that adds particles, which is where the cap is enforced.
 */
#include "platform/render/ParticleSystem.hpp"

#include <algorithm>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitting_ = true;
    elapsed_ = 0;
    // Particles from an earlier Play stay alive; only the clock and the fractional carry start
    // over.
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform().position();
    // At the cap the rest of the request is dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3 dir = Random::onUnitSphere();
        // Below 2 the direction is folded into the upper half and lifted: spread 1 adds nothing,
        // 0.5 adds 1 and 0 adds 2, which after normalising keeps directions within 30 degrees of
        // vertical.
        if (spread < 2) dir.y = std::fabs(dir.y) + (1 - std::min(spread, 1.f)) * 2;
        Particle p;
        p.position = origin;
        p.velocity = dir.Normalized() * startSpeed * Random::Range(0.6f, 1.f);
        p.lifetime = startLifetime * Random::Range(0.7f, 1.f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    if (emitting_) {
        elapsed_ += dt;
        emitDebt_ += rateOverTime * dt;
        // Whole particles are emitted and the fraction is carried over. At 20 per second and 0.016
        // s frames the debt grows by 0.32, so the fourth frame reaches 1.28, emits one and keeps
        // 0.28.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (!looping && elapsed_ >= duration) emitting_ = false;
    }
    Vector3 gravity{0, -9.81f * gravityModifier, 0};
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so a particle moves with this frame's gravity already
        // applied.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float t = Mathf::Clamp01(p.age / p.lifetime);
        p.size = startSize * Mathf::LerpUnclamped(1.f, endSizeFactor, t);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

void ParticleSystem::Reflect(FieldBinder& f) {
    f("duration", duration);
    f("looping", looping);
    f("playOnAwake", playOnAwake);
    f("rateOverTime", rateOverTime);
    f("burstCount", burstCount);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("endSizeFactor", endSizeFactor);
    f("gravityModifier", gravityModifier);
    f("spread", spread);
    f("startColor", startColor);
    f("endColor", endColor);
    f("maxParticles", maxParticles);
}

}  // namespace mega
