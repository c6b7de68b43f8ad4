/*
 * Forwards static calls to the physics system of whichever scene is current at that moment.
 * Raycasts report no hit when there is no scene or no physics system.
 */
#include "platform/physics/Physics.hpp"

#include "platform/core/Scene.hpp"
#include "platform/physics/PhysicsScene.hpp"

namespace mega {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    Scene* scene = Scene::Current();
    if (!scene) return false;
    PhysicsScene* physics = scene->TryGetSystem<PhysicsScene>();
    return physics && physics->Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    // The hit details are discarded; callers of this overload learn just whether something was
    // hit.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

void Physics::SyncTransforms() {
    if (Scene* scene = Scene::Current())
        if (auto* physics = scene->TryGetSystem<PhysicsScene>()) physics->SyncTransforms();
}

Vector3 Physics::gravity() {
    Scene* scene = Scene::Current();
    return scene ? scene->GetSystem<PhysicsScene>().world().gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 gravity) {
    // Without a current scene the value is dropped, not saved for a later one.
    if (Scene* scene = Scene::Current()) scene->GetSystem<PhysicsScene>().world().SetGravity(gravity);
}

}  // namespace mega
