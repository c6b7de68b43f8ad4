/*
 * Keeps one agent in the scene's NavCrowd and one scene object in step with each other. Before a
 * crowd step, changed fields and outside moves of the object go to the crowd; after it, the
 * agent's new position goes back to the object, directly or through its CharacterController.
 * written_ joins the two halves: it holds the position last settled between them, so a difference
 * from it means that something else moved the object. agent_ is the crowd's handle and is negative
 * while there is no agent, so the public calls test it first.
 */
#include "platform/navigation/NavMeshAgent.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/CharacterController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(NavMeshAgent);

namespace {
// Below this speed the heading is noise.
constexpr float kTurnMinSpeed = 0.1f;
// A controller that ends this close to where the agent went has not been held back.
constexpr float kHeldBack = 0.01f;
}  // namespace

// Nothing is sent to the crowd here. Values it needs reach it through OnEnable or PushParams,
// while angularSpeed and updateRotation are read afresh at each turn.
void NavMeshAgent::Reflect(FieldBinder& f) {
    f("speed", speed);
    f("acceleration", acceleration);
    f("radius", radius);
    f("height", height);
    f("baseOffset", baseOffset);
    f("angularSpeed", angularSpeed);
    f("updateRotation", updateRotation);
    f("isStopped", isStopped);
}

void NavMeshAgent::OnEnable() {
    crowd_ = &scene().GetSystem<NavCrowd>();
    // The crowd works with the feet, not the pivot: a pivot at y 10 with baseOffset 8 puts the
    // agent at y 2.
    Vector3 feet = transform().position() - Vector3::up() * baseOffset;
    agent_ = crowd_->AddAgent(feet, radius, height, speed, acceleration);
    written_ = transform().position();
    if (agent_ < 0) return;
    crowd_->SetListener(agent_, this);
    // The copies start equal to what the crowd just received, so the first PushParams has nothing
    // to send.
    pushedSpeed_ = speed;
    pushedAcceleration_ = acceleration;
    pushedRadius_ = radius;
    pushedHeight_ = height;
    pushedStopped_ = isStopped;
    pushedBaseOffset_ = baseOffset;
    crowd_->SetStopped(agent_, isStopped);
    WritePosition();
}

void NavMeshAgent::OnDisable() {
    if (crowd_ && agent_ >= 0) crowd_->RemoveAgent(agent_);
    // With the handle gone, a second disable does nothing and the getters fall back to their empty
    // values.
    agent_ = -1;
}

// Fields are plain data that game code and stage files write; the crowd learns of changes here.
void NavMeshAgent::PushParams() {
    if (speed != pushedSpeed_ || acceleration != pushedAcceleration_ || radius != pushedRadius_ ||
        height != pushedHeight_) {
        pushedSpeed_ = speed;
        pushedAcceleration_ = acceleration;
        pushedRadius_ = radius;
        pushedHeight_ = height;
        crowd_->SetAgentParams(agent_, radius, height, speed, acceleration);
    }
    if (isStopped != pushedStopped_) {
        pushedStopped_ = isStopped;
        crowd_->SetStopped(agent_, isStopped);
    }
    if (baseOffset != pushedBaseOffset_) {
        pushedBaseOffset_ = baseOffset;
        // Infinity differs from every real position, so the FollowTransform that runs next sees a
        // move and hands over feet computed with the new offset.
        written_ = Vector3{INFINITY, INFINITY, INFINITY};  // the feet moved: place them again
    }
}

// Someone else moved the object since we last placed it: the agent follows, sliding along the
// mesh for a small push and jumping for a teleport.
void NavMeshAgent::FollowTransform() {
    Vector3 p = transform().position();
    // The limit is on the squared distance, so moves up to 0.0001 units count as rounding.
    if ((p - written_).SqrMagnitude() <= 1e-8f) return;
    // Recorded before the nudge, so one outside move is reported once even if Nudge returns false.
    written_ = p;
    if (crowd_->Nudge(agent_, p - Vector3::up() * baseOffset)) WritePosition();
}

// A search that finds nothing is remembered too, so objects without a controller are not searched
// on every step. A controller that is switched off stays cached but is returned as null, which
// sends WritePosition down the plain transform path until it is on again.
CharacterController* NavMeshAgent::Controller() const {
    const size_t components = gameObject().components().size();
    if (components != controllerSearchedAmong_ || (!controller_.IsNull() && !controller_.Exists())) {
        controller_ = Ref<CharacterController>(gameObject().GetComponent<CharacterController>());
        controllerSearchedAmong_ = components;
    }
    CharacterController* controller = controller_.Exists() ? controller_.get() : nullptr;
    return controller && controller->isActiveAndEnabled() ? controller : nullptr;
}

void NavMeshAgent::WritePosition() {
    if (!crowd_->IsOnMesh(agent_)) return;
    Vector3 wanted = crowd_->Position(agent_) + Vector3::up() * baseOffset;
    if (CharacterController* controller = Controller()) {
        controller->Move(wanted - transform().position());
        Vector3 miss = transform().position() - wanted;
        // Only x and z count, so a height difference alone never moves the agent. Ending 0.02
        // short gives 0.0004 against a limit of 0.0001, and the agent is pulled back to the
        // object.
        if (miss.x * miss.x + miss.z * miss.z > kHeldBack * kHeldBack)
            crowd_->Nudge(agent_, transform().position() - Vector3::up() * baseOffset);
    } else {
        transform().SetPosition(wanted);
    }
    // Read back rather than set to wanted: a controller that was stopped short would otherwise
    // look like an outside move on the next step.
    written_ = transform().position();
}

void NavMeshAgent::TurnTowardVelocity(float deltaTime) {
    Vector3 v = crowd_->Velocity(agent_);
    v.y = 0;
    if (v.SqrMagnitude() < kTurnMinSpeed * kTurnMinSpeed) return;
    Quaternion current = transform().rotation();
    Quaternion wanted = Quaternion::LookRotation(v);
    float angle = Quaternion::Angle(current, wanted);
    float step = angularSpeed * deltaTime;
    // At 120 degrees per second and a 0.05 s step the turn is 6 degrees, so with 90 to go Slerp
    // gets 6/90. Taking wanted directly when the angle is within the step also avoids dividing by
    // a zero angle.
    transform().SetRotation(angle <= step ? wanted : Quaternion::Slerp(current, wanted, step / angle));
}

void NavMeshAgent::BeforeCrowdStep() {
    PushParams();
    FollowTransform();
}

void NavMeshAgent::AfterCrowdStep(float deltaTime) {
    WritePosition();
    if (updateRotation && crowd_->IsOnMesh(agent_)) TurnTowardVelocity(deltaTime);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (agent_ < 0 || !isActiveAndEnabled()) return false;
    // Pending field changes and moves go first, so the crowd sets the target for the agent as it
    // is now.
    PushParams();
    FollowTransform();
    return crowd_->SetTarget(agent_, target);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (agent_ < 0 || !isActiveAndEnabled()) return false;
    bool placed = crowd_->Teleport(agent_, position);
    WritePosition();
    return placed;
}

void NavMeshAgent::ResetPath() {
    if (agent_ >= 0) crowd_->ResetTarget(agent_);
}

// Without an agent these return zeros and false, so a remainingDistance of 0 does not by itself
// mean arrival.
Vector3 NavMeshAgent::velocity() const { return agent_ >= 0 ? crowd_->Velocity(agent_) : Vector3{}; }
float NavMeshAgent::remainingDistance() const { return agent_ >= 0 ? crowd_->RemainingDistance(agent_) : 0.f; }
Vector3 NavMeshAgent::destination() const { return agent_ >= 0 ? crowd_->Target(agent_) : Vector3{}; }
bool NavMeshAgent::hasPath() const { return agent_ >= 0 && crowd_->HasTarget(agent_); }
bool NavMeshAgent::isOnNavMesh() const { return agent_ >= 0 && crowd_->IsOnMesh(agent_); }

}  // namespace mega
