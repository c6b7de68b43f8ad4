#pragma once
// One physical fragment of a broken prop: pushed and spun once, it shrinks over its life and
// then destroys itself.
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/geometry/Mesh.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace mega {

class CustomParticle : public Component {
public:
    Ref<Transform> currentTransform;
    Ref<Rigidbody> currentRigidbody;
    // Our renderer holds its mesh itself, so the mesh holder and the renderer are one component.
    Ref<MeshRenderer> currentMesh;
    Ref<MeshRenderer> currentMeshRenderer;
    float lifeTimeForSecond = 0;
    float currentLiveTimeForSecond = 0;
    float startScale = 1;
    float endScale = 1;
    bool isStarted = false;

    void SetMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    void SetLiveTime(float second);
    void SetScaleChange(float startScale, float endScale);
    void Play(Vector3 impulseVector);

    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
