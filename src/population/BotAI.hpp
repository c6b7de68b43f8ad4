#pragma once
// A rival's wandering: a random heading, replaced every checkPeriod seconds in the first physics
// step after the period runs out. Nothing else turns it; it slides along what it meets.
#include "population/CommonAI.hpp"

namespace mega {

class BotAI : public CommonAI {
public:
    float checkPeriod = 5;
    bool isCanCheck = false;
    float currentTimer = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
