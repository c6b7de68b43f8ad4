#pragma once
// Keeps a rival's trickle rate tied to how far the player's monster leads it. A plain object
// owned by its rival; it recomputes on every level-up of the player or of the rival.
#include "platform/core/Ref.hpp"

namespace mega {

class Character;
class Bot;

class ExperienceBalancer {
public:
    // Subscribes to LevelUpped of the player's monster and of the rival.
    ExperienceBalancer(Ref<Character> player, Bot* currentBot);
    ~ExperienceBalancer();
    ExperienceBalancer(const ExperienceBalancer&) = delete;
    ExperienceBalancer& operator=(const ExperienceBalancer&) = delete;

    // The level is not used: both levels are read afresh.
    void OnPlayerLevelUp(int newPalyerLevel);

    // rate = P * (B / 3) + (P - R) * B while the player leads (integer division), else B.
    static int RateFor(int playerLevel, int botLevel, int baseExperiencePerSecond);

private:
    Ref<Character> player;
    Bot* currentBot;  // the owner
};

}  // namespace mega
