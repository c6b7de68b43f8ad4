#include "population/BotAI.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotAI);

void BotAI::Start() {
    moveVector = RandomHeading();
    currentTimer = checkPeriod;
}

void BotAI::Update() {
    CommonAI::Update();
    currentTimer -= Time::deltaTime();
    // Restart at the full period, dropping the overshoot: a long frame changes heading once.
    if (currentTimer <= 0) {
        isCanCheck = true;
        currentTimer = checkPeriod;
    }
}

void BotAI::FixedUpdate() {
    if (!isCanCheck) return;
    moveVector = RandomHeading();
    isCanCheck = false;
}

void BotAI::Reflect(FieldBinder& f) {
    CommonAI::Reflect(f);
    f("checkPeriod", checkPeriod);
    f("isCanCheck", isCanCheck);
    f("currentTimer", currentTimer);
}

}  // namespace mega
