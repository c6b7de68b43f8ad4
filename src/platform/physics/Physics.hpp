#pragma once
// Scene queries against the current scene's physics world.
#include <initializer_list>
#include <limits>
#include <string_view>

#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/Collider.hpp"

namespace mega {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    // Every layer but "Ignore Raycast" (when the stage names one).
    static constexpr int DefaultRaycastLayers = ~0;

    // Nearest non-trigger hit along the ray within maxDistance on the layers of layerMask.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static int LayerMaskGetMask(std::initializer_list<std::string_view> layerNames) {
        return LayerMask::GetMask(layerNames);
    }
    // Queries see poses as of the last physics step (or of the frame's first query in a frame
    // without one); call this after moving colliders by hand to query their new poses at once.
    static void SyncTransforms();
    static Vector3 gravity();
    static void SetGravity(Vector3 gravity);
};

}  // namespace mega
