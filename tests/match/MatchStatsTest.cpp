// The match tally: every payer labels its payment with what it was, the counts follow the city's
// events, and a monster's tally adds up to its own unscaled experience and money.
#include <string>

#include "match/MatchStats.hpp"
#include "platform/core/StageLoader.hpp"
#include "population/CarNPCController.hpp"
#include "population/ShooterNPCController.hpp"
#include "population/Stickman.hpp"
#include "population/StickmansGenerator.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "world/Building.hpp"
#include "world/CarDestroyEffector.hpp"
#include "world/CityStage.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega::test {
namespace {

// A one-story building at the origin (150 hp, pays 25 and 25, returns after 1 s unseen) and a
// tree beside it that pays 7 and 3.
const char* kCity = R"(
  {"id": "house", "name": "Building", "layer": "Building",
   "components": [{"type": "MeshRenderer", "mesh": "Building1"},
     {"type": "BoxCollider", "size": [4, 6, 4], "center": [0, 3, 0]},
     {"type": "Destructible"}, {"type": "Health"}, {"type": "DestructionReward"},
     {"type": "KnocksBackOnImpact"}, {"type": "BuildingDestructionEffector"},
     {"type": "Building", "buildingType": "OneStory", "cooldownTime": 1, "health": {"ref": "house"},
      "destructionReward": {"ref": "house"}, "knocksBackOnImpact": {"ref": "house"},
      "destructible": {"ref": "house"}, "buildingDestructionEffector": {"ref": "house"},
      "thisCollider": {"ref": "house", "component": "BoxCollider"}, "cameraVisibilityChecker": {"ref": "site"}}]},
  {"id": "site", "name": "Site",
   "components": [{"type": "CameraVisibilityChecker", "minSpawnPosition": [0, 0], "maxSpawnPosition": [1, 1]}]},
  {"id": "tree", "name": "Tree", "layer": "Prop", "position": [8, 0, 0],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Destructible"},
     {"type": "DestructionReward", "experience": 7, "money": 3},
     {"type": "Tree", "destructible": {"ref": "tree"}, "destructionReward": {"ref": "tree"}}]})";

// Adds two shortcuts to the city fixture: placing a unit from its prefab file and killing
// something in one blow.
class MatchStatsTest : public CityTest {
protected:
    // Copies a unit prefab into the city and returns its T, searched for on the copy and its
    // children. The result is dereferenced unchecked, so the prefab must hold a T.
    template <class T>
    T& Unit(const char* file) {
        // The spot (30, 0, 30) keeps the unit clear of the house at the origin and the tree at x =
        // 8.
        GameObject& copy = Instantiate(StageLoader::LoadPrefab(file), {30, 0, 30}, Quaternion::identity());
        return *copy.GetComponentInChildren<T>();
    }
    // One point more than the current health kills whatever the prefab's hp is, and names the
    // given monster as the one who dealt it.
    static void Finish(Health& health, BaseCharacter& by) { health.ToDamage(by, health.Hp() + 1); }
};

// One rival earns from each kind of source in turn, then the tally is compared with the rival's
// own totals.
TEST_F(MatchStatsTest, EverySourceLabelsItsPaymentAndTheTallyAddsUpToTheUnscaledTotals) {
    // Made before the first payment, because the tally learns of payments through events and would
    // miss earlier ones.
    MatchStats stats;
    LoadCity(kCity);
    Bot& rival = Attacker();
    Bot& victim = Attacker();
    rival.SetGrowthMultiplication(1.5f);  // levelling goes faster; the totals stay unscaled

    // 150 is exactly the house's health, so one hit brings it down.
    Get<Destructible>("house").ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    // The tree has no Health component, and a single point of damage is enough to break it.
    Get<Destructible>("tree").ToDamage(rival, 1, HitAt({8, 0, 0}), DamageType::Main);
    Finish(*Get<StickmansGenerator>("crowds").stickmans.at(0)->health, rival);
    Finish(*Unit<ShooterNPCController>("templates/units/PoliceMan.json").health, rival);
    CarNPCController& car = Unit<CarNPCController>("templates/units/PoliceCar_Lvl1.json");
    // Read before the blow, while the car is still whole.
    const int carExperience = car.destructionReward->Experience();
    Finish(*car.health, rival);
    // The argument is the killer, so the rival is paid and the victim earns nothing.
    victim.Kill(rival);
    // At 4 experience per second, a run of 1.05 s crosses one full second and not a second one, so
    // the trickle pays 4 once. The same run outlasts the wreck's flight and the house's one-second
    // cooldown.
    rival.ExperienceAutoUpper()->SetExperienceForSecond(4);
    rival.ExperienceAutoUpper()->Activate();
    Run(1.05f);
    rival.ExperienceAutoUpper()->Deactivate();

    // A copy taken after all the payments, so the expectations below read one fixed state.
    const MatchStats::MonsterTally tally = stats.Of(rival);
    auto paid = [&](EarningSource source) {
        const MatchStats::Earning& e = tally.Of(source);
        return std::pair{e.experience, e.money};
    };
    EXPECT_EQ(paid(EarningSource::Buildings), std::pair(25, 25));
    EXPECT_EQ(paid(EarningSource::Props), std::pair(7, 3));
    EXPECT_GT(paid(EarningSource::Stickmen).first, 0);
    // Having more than the car alone pays shows that the man's payment was filed under units too.
    EXPECT_GT(tally.Of(EarningSource::Units).experience, carExperience) << "the man and the car";
    EXPECT_EQ(paid(EarningSource::Kills), std::pair(BaseCharacter::kKillExperience, BaseCharacter::kKillMoney));
    EXPECT_EQ(paid(EarningSource::Trickle), std::pair(4, 0));
    EXPECT_EQ(paid(EarningSource::Other), std::pair(0, 0)) << "every payer says what it is";
    EXPECT_EQ(tally.kills, 1);
    // Shows that the rival did level up, so the equality with the total experience below is not
    // just the case of a monster still on its first level.
    EXPECT_GT(rival.GetLevel(), 1);
    EXPECT_EQ(tally.Total().experience, rival.GetTotalExperience());
    EXPECT_EQ(tally.Total().money, rival.GetMoney());
    EXPECT_EQ(stats.Of(victim).Total().experience, 0);

    const MatchStats::Counts& c = stats.counts();
    EXPECT_EQ(c.buildingsDestroyed, 1);
    // The cooldown has run out by now, so being in view is what holds the house back.
    EXPECT_EQ(c.buildingsReturned, 0) << "still seen";
    EXPECT_EQ(c.propsBroken, 1);
    EXPECT_EQ(c.stickmenCrushed, 1);
    // The car counts here together with the man, and once more as a wrecked vehicle below.
    EXPECT_EQ(c.unitsKilled, 2);
    EXPECT_EQ(c.vehiclesWrecked, 1);
    EXPECT_EQ(stats.WrecksInFlight(), 0) << "the wreck is gone after its one-second flight";
}

TEST_F(MatchStatsTest, CountsReturnsAndWrecksInFlightAndResetStartsAfresh) {
    MatchStats stats;
    LoadCity(kCity);
    Bot& rival = Attacker();
    Get<Destructible>("house").ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    Finish(*Unit<CarNPCController>("templates/units/MilitaryCar.json").health, rival);
    // Checked before any time passes, while the wreck is still flying.
    EXPECT_EQ(stats.WrecksInFlight(), 1);
    // Turns the camera right round so that the site is out of view, which the house needs besides
    // its cooldown in order to return.
    scene.FindById("camera")->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    // 1.1 s covers both the one-second cooldown and the one-second flight.
    Run(1.1f);
    EXPECT_EQ(stats.counts().buildingsReturned, 1);
    EXPECT_EQ(stats.WrecksInFlight(), 0);

    stats.Reset();
    EXPECT_EQ(stats.counts().buildingsDestroyed, 0);
    EXPECT_EQ(stats.counts().vehiclesWrecked, 0);
    EXPECT_EQ(stats.Of(rival).Total().experience, 0);
    // This works because the house has returned. The tally must keep listening after Reset, and 25
    // rather than 50 shows that the first payment was forgotten.
    Get<Destructible>("house").ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    EXPECT_EQ(stats.counts().buildingsDestroyed, 1);
    EXPECT_EQ(stats.Of(rival).Of(EarningSource::Buildings).experience, 25);
}

TEST_F(MatchStatsTest, AGoneTallyStopsListening) {
    // Earned is compared with its count from before, so other listeners may exist. The two events
    // below are compared with zero, so this test needs them to have no other subscriber.
    const int before = BaseCharacter::Earned.SubscriberCount();
    { MatchStats stats; }
    EXPECT_EQ(BaseCharacter::Earned.SubscriberCount(), before);
    EXPECT_EQ(Building::Collapsed.SubscriberCount(), 0);
    EXPECT_EQ(CarDestroyEffector::Wrecked.SubscriberCount(), 0);
    LoadCity(kCity);
    Bot& rival = Attacker();
    Get<Destructible>("house").ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);  // nobody listens
    // The monster is paid by the building itself, with or without a tally listening.
    EXPECT_EQ(rival.GetTotalExperience(), 25);
}

}  // namespace
}  // namespace mega
