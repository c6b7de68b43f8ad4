/*
 * Plays out a vehicle's end in two steps. FlyAway announces the wreck and starts a jump and a spin
 * of equal length; when the spin completes, Explode plays the blast, spawns the crew by vehicle
 * type and destroys the object.
 */
#include "world/CarDestroyEffector.hpp"

#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "population/NPCGenerator.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CarDestroyEffector);

bool CarDestroyEffector::CarriesPoliceMen(NPCType type) {
    return type == NPCType::PoliceCar_Lvl1 || type == NPCType::PoliceCar_Lvl2 || type == NPCType::PoliceCar_Lvl3;
}

bool CarDestroyEffector::CarriesMilitaryMen(NPCType type) {
    return type == NPCType::MilitaryCar || type == NPCType::SmallTank || type == NPCType::BigTank ||
           type == NPCType::Helicopter;
}

Vector3 CarDestroyEffector::CrewOffset(int index) {
    static constexpr Vector3 kOffsets[kCrewCount] = {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}};
    // The index wraps round, so 5 gives the same corner as 1.
    return kOffsets[index % kCrewCount];
}

void CarDestroyEffector::FlyAway(Ref<EffectsPull> effectsPull, Ref<NPCGenerator> npcGenerator,
                                 Ref<AudioManager> audioManager, NPCType type) {
    if (Wrecked.HasSubscribers()) Wrecked.Invoke(*this, type);
    const Vector3 position = transform().position();
    const float dx = Random::Range(-kThrowRange, kThrowRange);
    const float dz = Random::Range(-kThrowRange, kThrowRange);
    // The landing point keeps the starting height; x and z shift by up to 10 either way.
    DOJump(transform(), {position.x + dx, position.y, position.z + dz}, kJumpPower, 1, kFlightDuration)
        .SetEase(Ease::Linear);

    const float sx = Random::Range(-1.f, 1.f);
    const float sy = Random::Range(-1.f, 1.f);
    const float sz = Random::Range(-1.f, 1.f);
    // Normalizing fixes the total at 1080 degrees whatever the random direction: (0, 0.5, 0)
    // becomes (0, 1080, 0).
    const Vector3 spin = Vector3{sx, sy, sz}.Normalized() * kSpinDegrees;
    // The callback holds a plain this, so the tweens must not outlive the component; OnDestroy
    // kills them for that reason. The references are captured by value because the parameters end
    // with this call.
    DORotate(transform(), spin, kFlightDuration).OnComplete([this, effectsPull, npcGenerator, audioManager, type] {
        Explode(effectsPull, npcGenerator, audioManager, type);
    });
}

void CarDestroyEffector::Explode(const Ref<EffectsPull>& effectsPull, const Ref<NPCGenerator>& npcGenerator,
                                 const Ref<AudioManager>& audioManager, NPCType type) {
    if (effectsPull.Exists()) effectsPull->PlayExplosionEffect(transform().position());
    // The jump is a separate tween and may not have finished, so it is stopped before the object
    // goes.
    DOKill(transform());
    if (audioManager.Exists()) audioManager->PlayExplosion();
    if (npcGenerator.Exists()) {
        for (int i = 0; i < kCrewCount; ++i) {
            // Offsets follow the world axes, not the spun wreck: at (10, 0, 5) the first man
            // appears at (11, 1, 6). A type in neither group spawns nobody.
            const Vector3 spawnPosition = transform().position() + CrewOffset(i);
            if (CarriesPoliceMen(type)) npcGenerator->SpawnPoliceMan(spawnPosition);
            else if (CarriesMilitaryMen(type))
                npcGenerator->SpawnMilitaryMan(spawnPosition);
        }
    }
    scene().Destroy(gameObject());
}

void CarDestroyEffector::OnDestroy() { DOKill(transform()); }

void CarDestroyEffector::Reflect(FieldBinder&) {}

}  // namespace mega
