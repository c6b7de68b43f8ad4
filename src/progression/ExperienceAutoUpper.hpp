#pragma once
// The experience trickle of a rival: while active, a fixed amount every second.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class BaseCharacter;

class ExperienceAutoUpper : public Component {
public:
    static constexpr float OneSecond = 1;

    Ref<BaseCharacter> baseCharacter;
    int baseExperiencePerSecond = 2;
    float currentTimer = 1;
    bool isActive = false;
    int currentExperiencePerSecond = 0;

    int BaseExperiencePerSecond() const { return baseExperiencePerSecond; }
    int CurrentExperiencePerSecond() const { return currentExperiencePerSecond; }
    bool IsActive() const { return isActive; }

    // Starts with a full period; an active trickle keeps its running timer.
    void Activate();
    // Stops; the timer keeps its value.
    void Deactivate();
    void SetExperienceForSecond(int newExperienceForSecond);

    void Awake() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
