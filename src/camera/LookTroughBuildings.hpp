#pragma once
// Keeps the player's monster in sight: five times a second the lines from the camera to points
// spread over the monster (feet, middle, top, and low around the middle, where a tail or a foot
// reaches past the roof in front) are tested, and the nearest building on them turns see-through
// until something else (or nothing that is a building) takes its place. One building at most is
// see-through. Only buildings, monsters and the ground can stand in the way: the invisible edge
// walls, crowds and props do not hide a building from the check.
#include <array>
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
    struct Sight {
        bool seen = false;              // some line met something at all
        Building* inTheWay = nullptr;   // the nearest building on the lines
    };
    // Points of the monster as drawn (its box at rest); all at the feet without a renderer.
    static constexpr size_t kSightPoints = 7;
    std::array<Vector3, kSightPoints> SightPoints() const;
    Sight Look() const;
    Sequence Check();
    static void SetMaterial(Building& building, const std::shared_ptr<Material>& material);
};

}  // namespace mega
