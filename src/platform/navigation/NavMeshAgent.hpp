#pragma once
// A navigation agent: drives its object over the stage's navmesh toward a destination, avoiding
// the other agents. It lives in the scene's NavCrowd while enabled; a disabled (or destroyed)
// agent leaves the crowd and does not move. Each frame it moves the object's transform, or its
// CharacterController when one is on, so that the move collides; an object held back by what it
// hit holds its agent back too. Moving the object by other means (a teleport, a push while the
// agent was off) is picked up: the agent carries on from where the object now is.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/navigation/NavCrowd.hpp"

namespace mega {

class CharacterController;

class NavMeshAgent : public Component, private NavCrowd::Listener {
public:
    float speed = 3.5f;
    float acceleration = 8.f;
    float radius = 0.5f;
    float height = 2.f;
    // Height of the object's pivot above the mesh (a helicopter flies this high).
    float baseOffset = 0.f;
    float angularSpeed = 120.f;  // degrees per second, when updateRotation turns the object
    bool updateRotation = true;
    // A stopped agent brakes and waits, keeping its destination.
    bool isStopped = false;

    // False when the agent is off or not on the mesh, or the target has no mesh point nearby.
    bool SetDestination(Vector3 target);
    // Puts the agent at a mesh point at once; false when the position is off the mesh.
    bool Warp(Vector3 position);
    void ResetPath();

    Vector3 velocity() const;
    float remainingDistance() const;
    Vector3 destination() const;
    bool hasPath() const;
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldBinder& f) override;

private:
    void BeforeCrowdStep() override;
    void AfterCrowdStep(float deltaTime) override;
    void PushParams();
    void FollowTransform();
    void WritePosition();
    CharacterController* Controller() const;
    void TurnTowardVelocity(float deltaTime);

    NavCrowd* crowd_ = nullptr;
    int agent_ = -1;
    Vector3 written_;  // where we last put the object
    float pushedSpeed_ = 0, pushedAcceleration_ = 0, pushedRadius_ = 0, pushedHeight_ = 0;
    float pushedBaseOffset_ = 0;
    bool pushedStopped_ = false;
    // The object's controller, looked up again only when its components change.
    mutable Ref<CharacterController> controller_;
    mutable size_t controllerSearchedAmong_ = 0;  // components the object had at the look-up
};

}  // namespace mega
