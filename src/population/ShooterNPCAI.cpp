/*
 * Picks a foot unit's heading from its distance to the target and switches the firing show on or
 * off. Update runs the shared CommonAI step first, then calls WalkAlong or FireAlong, which leave
 * the new heading in moveVector for the next frame. The animator's bool is the record of whether
 * the unit is firing; this code keeps no flag of its own.
 */
#include "population/ShooterNPCAI.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(ShooterNPCAI);

namespace {
constexpr const char* kFireingParameter = "IsFireing";
}

void ShooterNPCAI::SetTarget(Ref<Transform> newTarget) { target = std::move(newTarget); }

void ShooterNPCAI::Start() { moveVector = RandomIntegerHeading(); }

void ShooterNPCAI::Update() {
    // The walk uses what the previous frame decided; the firing display runs even while inactive.
    CommonAI::Update();
    if (!target.Exists()) return;
    const Vector3 position = transform().position();
    const Vector3 targetPosition = target->position();
    const float distance = Vector3::Distance(position, targetPosition);
    // Both tests are strict: at 5 units it backs away, at 15 it closes in, and at exactly 7 or 12
    // it fires.
    if (distance < kMinFireDistance)
        WalkAlong(position - targetPosition);
    else if (distance > kMaxFireDistance)
        WalkAlong(targetPosition - position);
    else
        FireAlong(targetPosition - position);
}

void ShooterNPCAI::WalkAlong(Vector3 direction) {
    direction.y = 0;
    Unstop();
    moveVector = direction.Normalized();
    ShowGunFire(false);
    SetFireing(false);
}

void ShooterNPCAI::FireAlong(Vector3 direction) {
    direction.y = 0;
    Stop();
    moveVector = direction.Normalized();  // the base step turns the body to face the target
    // Skips the switch-on while the show already runs. Without an animator IsFireing is false, so
    // the muzzle fire is simply set again each frame.
    if (IsFireing()) return;
    SetFireing(true);
    ShowGunFire(true);
}

bool ShooterNPCAI::IsFireing() const { return animator.Exists() && animator->GetBool(kFireingParameter); }

void ShooterNPCAI::SetFireing(bool fireing) {
    if (animator.Exists()) animator->SetBool(kFireingParameter, fireing);
}

void ShooterNPCAI::ShowGunFire(bool shown) {
    if (gunFire.Exists()) gunFire->SetActive(shown);
}

void ShooterNPCAI::Reflect(FieldBinder& f) {
    CommonAI::Reflect(f);
    f("animator", animator);
    f("gunFire", gunFire);
    f("target", target);
}

}  // namespace mega
