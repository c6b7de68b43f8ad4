#pragma once
// A foot unit that keeps its target between 7 and 12 units away (straight-line, height
// included): it walks away when nearer, towards it when farther, and in between stands, faces
// the target and shows its firing animation and muzzle fire. Firing is only for show.
#include "population/CommonAI.hpp"

namespace mega {

class Animator;
class GameObject;
class Transform;

class ShooterNPCAI : public CommonAI {
public:
    static constexpr float kMinFireDistance = 7.f;
    static constexpr float kMaxFireDistance = 12.f;

    Ref<mega::Animator> animator;
    Ref<GameObject> gunFire;
    Ref<Transform> target;

    // A null reference clears it: the unit then only walks.
    void SetTarget(Ref<Transform> newTarget);

    void Start() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;

private:
    void WalkAlong(Vector3 direction);
    void FireAlong(Vector3 direction);
    bool IsFireing() const;
    void SetFireing(bool fireing);
    void ShowGunFire(bool shown);
};

}  // namespace mega
