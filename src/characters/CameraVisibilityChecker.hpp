#pragma once
// Tells its owner, every physics step, whether the owner's position lies inside a rectangle of
// the camera's view. It reports every step, not only on changes, so subscribers see repeats.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Camera;
class Transform;

class CameraVisibilityChecker : public Component {
public:
    // The payload is the owner's own transform.
    Event<Transform&> Hided;
    Event<Transform&> Showed;

    Ref<Camera> mainCamera;
    Vector2 minSpawnPosition;  // viewport, lower left
    Vector2 maxSpawnPosition;  // viewport, upper right
    bool isCheck = false;

    void Initialize(Ref<Camera> camera);

    // Inclusive bounds; a point behind the camera is outside whatever its x and y.
    static bool IsOutside(Vector3 viewport, Vector2 min, Vector2 max);

    void FixedUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
