#include "progression/ExperienceBalancer.hpp"

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "progression/ExperienceAutoUpper.hpp"

namespace mega {

ExperienceBalancer::ExperienceBalancer(Ref<Character> player_, Bot* currentBot_)
    : player(std::move(player_)), currentBot(currentBot_) {
    // A stage that names no player's monster leaves the rival at its base rate.
    if (!player.IsNull()) player->LevelUpped.Subscribe(this, &ExperienceBalancer::OnPlayerLevelUp);
    currentBot->LevelUpped.Subscribe(this, &ExperienceBalancer::OnPlayerLevelUp);
}

ExperienceBalancer::~ExperienceBalancer() {
    // The subscriptions go whether or not the objects still exist in the world; only a player
    // whose stage is being freed (its memory gone or going) has nothing left to leave.
    if (Character* p = player.get()) p->LevelUpped.Unsubscribe(this, &ExperienceBalancer::OnPlayerLevelUp);
    if (currentBot) currentBot->LevelUpped.Unsubscribe(this, &ExperienceBalancer::OnPlayerLevelUp);
}

int ExperienceBalancer::RateFor(int playerLevel, int botLevel, int baseExperiencePerSecond) {
    if (playerLevel <= botLevel) return baseExperiencePerSecond;
    return playerLevel * (baseExperiencePerSecond / 3) + (playerLevel - botLevel) * baseExperiencePerSecond;
}

void ExperienceBalancer::OnPlayerLevelUp(int /*newPalyerLevel*/) {
    if (player.IsNull()) return;
    ExperienceAutoUpper& trickle = *currentBot->ExperienceAutoUpper();
    trickle.SetExperienceForSecond(
        RateFor(player->GetLevel(), currentBot->GetLevel(), trickle.BaseExperiencePerSecond()));
}

}  // namespace mega
