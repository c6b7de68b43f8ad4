// Destructible, Health and DestructionReward: the damage model every breakable thing shares.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "characters/MoneyStorage.hpp"
#include "platform/physics/Collision.hpp"
#include "progression/Growth.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"
#include "world/WorldTestScene.hpp"

namespace mega::test {
namespace {

// Hits a Destructible, a Health and a DestructionReward directly and reads back what their
// subscribers recorded or what the rival's balances became. The three are tested apart:
// Destructible only forwards a hit, Health subtracts it and reports when nothing is left, and
// DestructionReward pays whoever it is given. The tests here run no frames themselves, so the
// effects they check must be complete when the call returns. Bare objects cover the plain calls,
// and stage text covers the fields a stage can set.
class DamageModelTest : public WorldTest {};

TEST_F(DamageModelTest, DestructiblePassesEveryHitUnchangedToEachSubscriberInOrder) {
    Bot& rival = Rival();
    Collision hit;
    Destructible& target = scene.CreateGameObject("Prop").AddComponent<Destructible>();
    target.SetEnabled(false);  // its owner's flag: the hit still goes through
    std::vector<std::string> calls;
    // Builds one subscriber per name. The returned lambda must copy who, a parameter that is gone
    // once record returns, while the references it captures are locals of the test and outlive the
    // calls.
    auto record = [&](const char* who) {
        return [&, who](BaseCharacter& attacker, float damage, const Collision& collision, DamageType type) {
            calls.push_back(who);
            EXPECT_EQ(&attacker, &rival);
            EXPECT_EQ(damage, -3.5f) << "no test of the damage value";
            // Addresses are compared, so handing subscribers a copy of the collision would fail
            // even with equal contents.
            EXPECT_EQ(&collision, &hit);
            EXPECT_EQ(type, DamageType::Additional);
        };
    };
    target.CharacterDamaged.Subscribe(record("first"));
    target.CharacterDamaged.Subscribe(record("second"));

    target.ToDamage(rival, -3.5f, hit, Destructible::DamageType::Additional);

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    Destructible& lonely = scene.CreateGameObject("Lonely").AddComponent<Destructible>();
    lonely.ToDamage(rival, 10, hit, DamageType::Main);  // nobody listens: nothing happens
}

struct HealthCase {
    const char* name;
    std::vector<float> hits;  // on 10 hit points
    // NaN here switches the test to an isnan check.
    float hpAfter;
    // Counts announcements, not deaths: {12, 1} goes 10, -2, -3 and both hits leave nothing, so
    // the event comes twice.
    int overCount;
};

class HealthTableTest : public DamageModelTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthTableTest, LowersWithoutClampAndAnnouncesEveryHitThatLeavesNone) {
    const HealthCase& c = GetParam();
    Bot& rival = Rival();
    Health& health = scene.CreateGameObject("Target").AddComponent<Health>();
    health.SetHP(10);
    int over = 0;
    health.HealthIsOver.Subscribe([&](BaseCharacter& hitter) {
        ++over;
        EXPECT_EQ(&hitter, &rival);
    });
    for (float damage : c.hits) health.ToDamage(rival, damage);
    // NaN is unequal even to itself, so the float comparison below would fail on the correct
    // result.
    if (std::isnan(c.hpAfter))
        EXPECT_TRUE(std::isnan(health.Hp()));
    else
        EXPECT_FLOAT_EQ(health.Hp(), c.hpAfter);
    EXPECT_EQ(over, c.overCount);
    // Damage must not touch the starting value, because ResetHp restores from it.
    EXPECT_FLOAT_EQ(health.StartHp(), 10);
}

// {4, 6} reaches exactly 0 and counts as over, so the threshold includes zero. With a NaN hit the
// hit points become NaN, and NaN <= 0 is false, so nothing is announced.
INSTANTIATE_TEST_SUITE_P(
    Hits, HealthTableTest,
    ::testing::Values(HealthCase{"PartialHits", {3, 4}, 3, 0},
                      HealthCase{"ExactlyTheRemainingPoints", {4, 6}, 0, 1},
                      HealthCase{"AgainBelowZero", {12, 1}, -3, 2},
                      HealthCase{"ZeroDamageAtZero", {10, 0}, 0, 2},
                      HealthCase{"NotANumberIsNotUsedUp", {std::numeric_limits<float>::quiet_NaN()},
                                 std::numeric_limits<float>::quiet_NaN(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageModelTest, HealthIsOverNamesTheAttackerOfTheFinalHit) {
    Bot& first = Rival();
    Bot& last = Rival();
    Health& health = scene.CreateGameObject("Target").AddComponent<Health>();
    health.SetHP(10);
    std::vector<BaseCharacter*> hitters;
    health.HealthIsOver.Subscribe([&](BaseCharacter& hitter) { hitters.push_back(&hitter); });
    health.ToDamage(first, 6);
    health.ToDamage(last, 4);
    // 10 - 6 leaves 4 and raises nothing; 4 - 4 leaves 0, so only the second attacker is named.
    EXPECT_EQ(hitters, (std::vector<BaseCharacter*>{&last}));
}

TEST_F(DamageModelTest, StageHitPointsAreFullAtCreationAndSetHpAndResetRestoreThem) {
    Load(R"({"id": "prop", "name": "Prop", "components": [{"type": "Health", "startHp": 40}]})");
    Health& health = *scene.FindById("prop")->GetComponent<Health>();
    EXPECT_FLOAT_EQ(health.Hp(), 40);

    Bot& rival = Rival();
    health.SetHP(150);
    EXPECT_FLOAT_EQ(health.StartHp(), 150);
    EXPECT_FLOAT_EQ(health.Hp(), 150);
    // 150 - 90 = 60, then 60 - 90 = -30: the reset has to bring the points back from below zero
    // too.
    health.ToDamage(rival, 90);
    health.ToDamage(rival, 90);
    EXPECT_FLOAT_EQ(health.Hp(), -30);
    health.ResetHp();
    EXPECT_FLOAT_EQ(health.Hp(), 150);
}

TEST_F(DamageModelTest, RewardPaysExperienceThenMoneyAndEveryTimeAgain) {
    Bot& rival = Rival();
    DestructionReward& reward = scene.CreateGameObject("Building").AddComponent<DestructionReward>();
    reward.SetDestructionReward(25, 25);
    EXPECT_EQ(reward.Experience(), 25);
    EXPECT_EQ(reward.Money(), 25);
    // Later checks compare with these balances, so the test does not depend on what a new rival
    // starts with.
    const int money = rival.GetMoney();
    const float experience = rival.growth->TotalExperience();
    std::vector<int> moneyWhenExperienceCame;
    // Reads the rival's money at the moment experience arrives. Were money paid first, the
    // recorded value would already be 25 higher.
    rival.growth->ExperienceUpdated.Subscribe(
        [&](float, float) { moneyWhenExperienceCame.push_back(rival.GetMoney()); });

    reward.Reward(rival);
    EXPECT_FLOAT_EQ(rival.growth->TotalExperience(), experience + 25);
    EXPECT_EQ(rival.GetMoney(), money + 25);
    // Calling front() on an empty vector is undefined, so a missing event must end the test here.
    ASSERT_FALSE(moneyWhenExperienceCame.empty());
    EXPECT_EQ(moneyWhenExperienceCame.front(), money) << "experience is paid before money";

    reward.Reward(rival);  // a rebuilt building pays again
    EXPECT_FLOAT_EQ(rival.growth->TotalExperience(), experience + 50);
    EXPECT_EQ(rival.GetMoney(), money + 50);
}

TEST_F(DamageModelTest, RewardFromStageDataAndAZeroReward) {
    Load(R"({"id": "tree", "name": "Tree", "components": [{"type": "DestructionReward", "experience": 7, "money": 3}]},
            {"id": "stone", "name": "Stone", "components": [{"type": "DestructionReward"}]})");
    Bot& rival = Rival();
    const int money = rival.GetMoney();
    const float experience = rival.growth->TotalExperience();
    // The stone sets neither amount and is paid first. As it must change nothing, the same two
    // baselines still serve for the tree's 3 and 7.
    scene.FindById("stone")->GetComponent<DestructionReward>()->Reward(rival);
    EXPECT_EQ(rival.GetMoney(), money);
    EXPECT_FLOAT_EQ(rival.growth->TotalExperience(), experience);
    scene.FindById("tree")->GetComponent<DestructionReward>()->Reward(rival);
    EXPECT_EQ(rival.GetMoney(), money + 3);
    EXPECT_FLOAT_EQ(rival.growth->TotalExperience(), experience + 7);
}

}  // namespace
}  // namespace mega::test
