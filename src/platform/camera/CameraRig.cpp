/*
 * Moves its object toward follow plus an offset, fully on Snap or by a damped share in LateUpdate.
 */
#include "platform/camera/CameraRig.hpp"

#include <cmath>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CameraRig);

void CameraRig::Snap() { Place(1); }

void CameraRig::LateUpdate() {
    // The gap shrinks by the same factor over a given time at any frame rate; after damping
    // seconds about 37% is left.
    float t = damping <= 0 ? 1.f : 1.f - std::exp(-Time::deltaTime() / damping);
    Place(t);
}

void CameraRig::Place(float t) {
    if (!follow) return;
    Vector3 goal = follow->position() + followOffset;
    transform().SetPosition(Vector3::Lerp(transform().position(), goal, Mathf::Clamp01(t)));
    // Aims after the move, from the new position.
    if (lookAt) transform().LookAt(lookAt->position());
}

void CameraRig::Reflect(FieldBinder& f) {
    f("follow", follow);
    f("lookAt", lookAt);
    f("followOffset", followOffset);
    f("damping", damping);
}

}  // namespace mega
