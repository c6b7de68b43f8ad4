#pragma once
// A burst of fragments shaped like the broken object itself, each a fresh copy of the template.
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Math.hpp"
#include "platform/geometry/Mesh.hpp"

namespace mega {

class CustomParticleSystem : public Component {
public:
    int countParticles = 10;
    Prefab particleTemplate;  // a CustomParticle template object

    void Play(Vector3 position, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, float liveTime,
              float startScale, float endScale);

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
