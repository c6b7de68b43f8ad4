/*
 * Spawns a burst of fragments at one point. Play copies the template countParticles times under
 * its own transform and sets up each copy before launching it. No list of copies is kept, since a
 * launched CustomParticle removes itself.
 */
#include "effects/CustomParticleSystem.hpp"

#include "effects/CustomParticle.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CustomParticleSystem);

void CustomParticleSystem::Play(Vector3 position, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                float liveTime, float startScale, float endScale) {
    for (int i = 0; i < countParticles; ++i) {
        GameObject& copy = Instantiate(particleTemplate, &transform());
        copy.transform().SetPosition(position);
        auto* particle = copy.GetComponent<CustomParticle>();
        if (!particle) continue;
        // Copied rather than moved, as the next fragment needs the same two pointers.
        particle->SetMesh(mesh, material);
        particle->SetLiveTime(liveTime);
        particle->SetScaleChange(startScale, endScale);
        // Sideways the push is -5 to 4, but upward it is 0 to 9, so no fragment is pushed down.
        int x = Random::Range(-5, 5);
        int y = Random::Range(0, 10);
        int z = Random::Range(-5, 5);
        particle->Play(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    }
}

void CustomParticleSystem::Reflect(FieldBinder& f) {
    f("countParticles", countParticles);
    f("particleTemplate", particleTemplate);
}

}  // namespace mega
