/*
 * Runs one fragment from launch to removal. The setters give it its look, life and scale range,
 * and Play pushes it and sets isStarted, without which Update does nothing. SetLiveTime has to
 * come before Play, because with no time left the first Update destroys the object.
 */
#include "effects/CustomParticle.hpp"

#include <algorithm>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(CustomParticle);

void CustomParticle::SetMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    currentMesh->SetMesh(std::move(mesh));
    currentMeshRenderer->SetMaterial(std::move(material));
}

void CustomParticle::SetLiveTime(float second) {
    // One copy counts down while the other stays fixed as the divisor for the elapsed share.
    lifeTimeForSecond = second;
    currentLiveTimeForSecond = second;
}

void CustomParticle::SetScaleChange(float start, float end) {
    startScale = start;
    endScale = end;
}

void CustomParticle::Play(Vector3 impulseVector) {
    currentRigidbody->AddForce(impulseVector, ForceMode::Impulse);
    // The integer range leaves out its upper bound, so each axis gets -5 to 4.
    Vector3 spin(static_cast<float>(Random::Range(-5, 5)), static_cast<float>(Random::Range(-5, 5)),
                 static_cast<float>(Random::Range(-5, 5)));
    currentRigidbody->AddTorque(spin, ForceMode::Impulse);
    isStarted = true;
}

void CustomParticle::Update() {
    if (!isStarted) return;
    // Destruction waits for the end of the frame, so the rest of this step still runs.
    if (currentLiveTimeForSecond <= 0) scene().Destroy(gameObject());
    currentLiveTimeForSecond -= Time::deltaTime();
    // With a life of 2 and 0.5 left, t is 0.75, and a scale going from 0.5 to 0.1 stands at 0.2. A
    // life of 0 takes the end scale instead of dividing by zero.
    float t = lifeTimeForSecond > 0 ? 1 - currentLiveTimeForSecond / lifeTimeForSecond : 1;
    t = std::clamp(t, 0.f, 1.f);
    currentTransform->SetLocalScale(Vector3::one() * Mathf::Lerp(startScale, endScale, t));
}

void CustomParticle::Reflect(FieldBinder& f) {
    f("currentTransform", currentTransform);
    f("currentRigidbody", currentRigidbody);
    f("currentMesh", currentMesh);
    f("currentMeshRenderer", currentMeshRenderer);
    f("lifeTimeForSecond", lifeTimeForSecond);
    f("currentLiveTimeForSecond", currentLiveTimeForSecond);
    f("startScale", startScale);
    f("endScale", endScale);
    f("isStarted", isStarted);
}

}  // namespace mega
