#pragma once
// Keeps the player's monster in sight: five times a second the line from the camera to the
// monster is tested, and the first building on it turns see-through until something else (or
// nothing that is a building) takes its place. One building at most is see-through.
#include <memory>

#include "platform/camera/Camera.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Sequence.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

class Building;

class LookTroughBuildings : public Component {
public:
    std::shared_ptr<Material> _transparentMat;
    std::shared_ptr<Material> _defaultMat;
    Ref<Transform> playerTransform;
    Ref<Camera> _mainCamera;
    Ref<Building> _currentBuilding;

    void Start() override;
    void Reflect(FieldBinder& f) override;

private:
    Sequence Check();
    static void SetMaterial(Building& building, const std::shared_ptr<Material>& material);
};

}  // namespace mega
