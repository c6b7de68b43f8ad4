#pragma once
// A rival's wandering: a random heading, replaced every checkPeriod seconds in the first physics
// step after the period runs out. Nothing else turns it; it slides along what it meets.
// In a battle the same body hunts instead: at each heading change, every huntCheckPeriod
// seconds, it runs from the nearest bigger monster within fleeRange, else goes for the nearest
// smaller one within huntRange, else wanders on. Bigger and smaller are by level, as the
// contact rule decides who eats whom.
#include <vector>

#include "platform/core/Ref.hpp"
#include "population/CommonAI.hpp"

namespace mega {

class BaseCharacter;

class BotAI : public CommonAI {
public:
    float checkPeriod = 5;
    bool isCanCheck = false;
    float currentTimer = 0;
    float huntCheckPeriod = 0.5f;
    float huntRange = 90;
    float fleeRange = 20;

    // From now on `self` hunts among `monsters` (it may be one of them).
    void Hunt(Ref<BaseCharacter> self, std::vector<Ref<BaseCharacter>> monsters);
    bool IsHunting() const { return !self_.IsNull(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(FieldBinder& f) override;

private:
    float Period() const;
    Vector3 NextHeading() const;
    Vector3 HuntHeading() const;

    Ref<BaseCharacter> self_;
    std::vector<Ref<BaseCharacter>> monsters_;
};

}  // namespace mega
