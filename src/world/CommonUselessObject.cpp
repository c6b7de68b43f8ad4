/*
 * Passes the prop's own mesh and material to the breakup effect, so the fragments can match it.
 */
#include "world/CommonUselessObject.hpp"

#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CommonUselessObject);

void CommonUselessObject::DamageEffect(Vector3 position) {
    // An unset reference becomes a null mesh or material, and the effect is still requested.
    std::shared_ptr<Mesh> mesh = meshFilter.IsNull() ? nullptr : meshFilter->GetMesh();
    MaterialPtr material = meshRenderer.IsNull() ? nullptr : meshRenderer->GetMaterial();
    effectsPull->PlayCommonDstructionEffect(std::move(mesh), std::move(material), position);
}

void CommonUselessObject::Reflect(FieldBinder& f) {
    UselessObject::Reflect(f);
    f("meshFilter", meshFilter);
    f("meshRenderer", meshRenderer);
}

}  // namespace mega
