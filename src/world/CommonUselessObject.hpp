#pragma once
// Any other prop (a bench, a bin, a mailbox...): it breaks into fragments shaped like itself.
#include "platform/core/Ref.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "world/UselessObject.hpp"

namespace mega {

class CommonUselessObject : public UselessObject {
public:
    // Our renderer holds its mesh itself, so the mesh holder and the renderer are one component.
    Ref<MeshRenderer> meshFilter;
    Ref<MeshRenderer> meshRenderer;

    void DamageEffect(Vector3 position) override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
