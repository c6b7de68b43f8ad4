// The trickle rate of a rival against the player's lead.
#include "characters/MonsterScene.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "progression/ExperienceBalancer.hpp"

namespace mega::test {
namespace {

// rate = P x (B / 3) + (P - R) x B while the player leads, B / 3 rounding toward zero.
TEST(ExperienceBalancerRule, IntegerDivisionTable) {
    struct Case {
        int player, rival, base, rate;
    };
    const Case cases[] = {
        {3, 3, 2, 2}, {2, 5, 2, 2}, {4, 3, 2, 2}, {5, 3, 2, 4}, {5, 3, 3, 11},
        {2, 5, 3, 3}, {6, 1, 5, 31}, {3, 1, 1, 2}, {9, 8, 4, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExperienceBalancer::RateFor(c.player, c.rival, c.base), c.rate)
            << "P=" << c.player << " R=" << c.rival << " B=" << c.base;
}

using ExperienceBalancerTest = MonsterScene;

// The player's level-ups and the rival's own both recompute; the levels are read afresh.
TEST_F(ExperienceBalancerTest, RecomputesOnEitherLevelUp) {
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& rival = SpawnRival({20, 0, 0});
    Frames(1);
    rival.SetPlayer(RefTo(&player));
    ExperienceAutoUpper& trickle = *rival.ExperienceAutoUpper();
    // The rate for the levels as they are now, with the template's base.
    auto rate = [&] { return ExperienceBalancer::RateFor(player.GetLevel(), rival.GetLevel(), trickle.baseExperiencePerSecond); };
    EXPECT_EQ(trickle.currentExperiencePerSecond, trickle.baseExperiencePerSecond);

    RaiseToLevel(player, 3);
    EXPECT_EQ(trickle.currentExperiencePerSecond, rate());
    EXPECT_GT(rate(), trickle.baseExperiencePerSecond);
    RaiseToLevel(rival, 2);
    EXPECT_EQ(trickle.currentExperiencePerSecond, rate());
    RaiseToLevel(rival, 3);
    EXPECT_EQ(trickle.currentExperiencePerSecond, trickle.baseExperiencePerSecond);
    RaiseToLevel(player, 5);
    EXPECT_EQ(trickle.currentExperiencePerSecond, rate());
    EXPECT_GT(rate(), trickle.baseExperiencePerSecond);
}

}  // namespace
}  // namespace mega::test
