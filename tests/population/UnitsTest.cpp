// Police and military units on the real templates: where the generator puts them, how foot units
// land and die, how vehicles are thrown back and wrecked.
#include <gtest/gtest.h>

#include "characters/Character.hpp"
#include "characters/Dash.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/navigation/NavMeshAgent.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "population/CarNPCController.hpp"
#include "population/NPCGenerator.hpp"
#include "population/ShooterNPCAI.hpp"
#include "population/ShooterNPCController.hpp"
#include "support/RealAssetsStage.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"

namespace mega {
namespace {

// A camera over a wide ground, the unit generator with every template and one reserve point far
// away, and the monster the units chase.
std::string UnitsStage() {
    std::string templates;
    const char* fields[][2] = {{"policeMenTemplate", "PoliceMan"}, {"policeCarLvl1Template", "PoliceCar_Lvl1"},
                               {"policeCarLvl2Template", "PoliceCar_Lvl2"}, {"policeCarLvl3Template", "PoliceCar_Lvl3"},
                               {"militaryMenTemplate", "MilitaryMan"}, {"militaryCarTemplate", "MilitaryCar"},
                               {"smallTankTemplate", "SmallTank"}, {"bigTankTemplate", "BigTank"},
                               {"helicopterTemplate", "Helicopter"}};
    // Each entry starts with its own comma because the list is appended after the generator's last
    // fixed field, as in , "bigTankTemplate": "templates/units/BigTank.json".
    for (auto& f : fields) templates += std::string(", \"") + f[0] + "\": \"templates/units/" + f[1] + ".json\"";
    // The ground reaches 80 units from the origin on x and z, while the reserve point stands at
    // 500, so a unit found there can only have come from the reserve. The text stops inside the
    // generator component to let the template fields in, and the last piece closes it.
    return std::string(R"({"settings": {"layers": ["Default", "Ground", "Monster", "Unit", "Effect", "Vehicle"],
        "ignoredLayerPairs": [["Unit", "Unit"]]}, "objects": [
      {"id": "camera", "name": "Camera", "position": [0, 30, -20], "rotation": [55, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 50}]},
      {"id": "ground", "name": "Ground", "layer": "Ground",
       "components": [{"type": "BoxCollider", "size": [160, 1, 160], "center": [0, -0.5, 0]}]},
      {"id": "levels", "name": "Levels", "components": [{"type": "LevelsDataStorage", "levelDatas": [
        {"mainDamage": 30, "additionalDamage": 5, "speed": 5, "dashForce": 1, "experienceToNextLevel": 10000,
         "characterScale": 1}]}]},
      {"id": "monster", "template": "templates/PlayerMonster.json", "position": [0, 0, 0],
       "components": [{"type": "Growth", "levelsDataStorage": {"ref": "levels"}}]},
      {"id": "units", "name": "NPCGenerator", "components": [{"type": "NPCGenerator",
        "mainCamera": {"ref": "camera"}, "spawnLayer": ["Ground"], "minSpawnPosition": [-0.2, -0.2],
        "maxSpawnPosition": [1.2, 1.2], "target": {"ref": "monster"}, "reserveSpawnPoints": [{"ref": "reserve"}])") +
           templates + R"(}],
       "children": [{"id": "reserve", "name": "Reserve", "position": [500, 0, 500]}]}
    ]})";
}

// Holds the generator, the camera and the monster of a stage loaded anew for each test. No unit
// exists until a test asks for one, so index 0 in either list is the first unit that test made.
class UnitsTest : public test::RealAssetsStage {
protected:
    void SetUp() override {
        LoadStage(UnitsStage(), "units.json", 5);
        units = Get<NPCGenerator>("units");
        camera = Get<Camera>("camera");
        monster = Get<Character>("monster");
        scene.Tick(kFrame);
    }
    // On the ground in the band just outside the screen (the spawn frame).
    bool InSpawnFrame(Vector3 p) const {
        Vector3 v = camera->WorldToViewportPoint(p);
        // Being out on one axis is enough to be off screen: (0.5, 1.1) passes, (0.5, 0.5) is on
        // screen and (1.3, 0.5) is too far out. The outer limits are the stage's -0.2 and 1.2 with
        // 0.01 added for rounding.
        bool onScreen = v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
        return std::abs(p.y) < 0.05f && !onScreen && v.x >= -0.21f && v.x <= 1.21f && v.y >= -0.21f && v.y <= 1.21f;
    }

    NPCGenerator* units = nullptr;
    Camera* camera = nullptr;
    Character* monster = nullptr;
};

TEST_F(UnitsTest, GeneratedUnitsStartInTheSpawnFrameAndBadRequestsMakeNothing) {
    units->GenerateObjects(3, NPCType::PoliceCar_Lvl1);
    units->GenerateObjects(12, NPCType::PoliceMen);
    // A count of zero and a type value that names no unit must both be ignored without disturbing
    // the units already made.
    units->GenerateObjects(0, NPCType::BigTank);
    units->GenerateObjects(5, static_cast<NPCType>(9));
    // The type decides the list: vehicles go to carNPCControllers and foot units to
    // shooterNPCControllers. Exact sizes would show a stray unit in either one.
    ASSERT_EQ(units->carNPCControllers.size(), 3u);
    ASSERT_EQ(units->shooterNPCControllers.size(), 12u);
    for (auto& car : units->carNPCControllers) {
        EXPECT_TRUE(InSpawnFrame(car->transform().position())) << car->transform().position();
        EXPECT_TRUE(car->isActive);
        EXPECT_EQ(car->type, NPCType::PoliceCar_Lvl1);
    }
    for (auto& man : units->shooterNPCControllers) {
        EXPECT_TRUE(InSpawnFrame(man->transform().position())) << man->transform().position();
        EXPECT_EQ(man->transform().parent(), &units->transform());
    }
}

TEST_F(UnitsTest, TheDifficultysFactorScalesTheHitPointsOfEveryNewUnit) {
    units->GenerateObjects(1, NPCType::PoliceMen);
    units->GenerateObjects(1, NPCType::MilitaryCar);
    // Both base values are read before the factor changes, so the later units are compared with
    // what the same templates give unscaled.
    const float man = units->shooterNPCControllers[0]->health->startHp;
    const float car = units->carNPCControllers[0]->health->startHp;
    units->unitHealthMultiplication = 1.5f;
    units->GenerateObjects(1, NPCType::PoliceMen);
    units->GenerateObjects(1, NPCType::MilitaryCar);
    units->SpawnPoliceMan({3, 0, 10});
    // Foot unit 1 came from GenerateObjects and foot unit 2 from SpawnPoliceMan, so both ways of
    // making one must apply the factor. A base of 40 would have to give 60, in startHp and hp
    // alike; scaling startHp alone would bring units in already hurt.
    for (size_t i : {1u, 2u}) {
        EXPECT_FLOAT_EQ(units->shooterNPCControllers[i]->health->startHp, man * 1.5f) << "foot unit " << i;
        EXPECT_FLOAT_EQ(units->shooterNPCControllers[i]->health->hp, man * 1.5f) << "and at full health";
    }
    EXPECT_FLOAT_EQ(units->carNPCControllers[1]->health->startHp, car * 1.5f);
    EXPECT_FLOAT_EQ(units->carNPCControllers[1]->health->hp, car * 1.5f);
    // The factor is applied when a unit is made, not looked up later, so changing it leaves
    // earlier units alone.
    EXPECT_FLOAT_EQ(units->shooterNPCControllers[0]->health->startHp, man) << "units already out keep theirs";
}

TEST_F(UnitsTest, PlacementMissingTheGroundUsesAReservePoint) {
    // An empty layer mask matches no collider, so every search for ground fails and the fallback
    // is forced.
    units->spawnLayer = 0;
    units->GenerateObjects(1, NPCType::MilitaryMen);
    // An exact comparison works here because no frame has run yet, so the landing has not moved
    // the unit.
    EXPECT_EQ(units->shooterNPCControllers[0]->transform().position(), Vector3(500, 0, 500));
}

TEST_F(UnitsTest, FootUnitsLandNearByThenWalkAndAreSentBackWhenOutOfView) {
    units->GenerateObjects(1, NPCType::PoliceMen);
    ShooterNPCController& man = *units->shooterNPCControllers[0];
    Vector3 placed = man.transform().position();
    // Checked before any frame: the unit is placed but its AI stays off until it has landed.
    EXPECT_TRUE(man.effectsPull.IsNull() && !man.shooterNPCAI->isActivate);
    Seconds(0.62f);
    Vector3 landed = man.transform().position();
    // The landing may shift the unit by up to 2 units on each axis; the extra 0.01 is for
    // rounding.
    EXPECT_LE(std::abs(landed.x - placed.x), 2.01f);
    EXPECT_LE(std::abs(landed.z - placed.z), 2.01f);
    EXPECT_TRUE(man.shooterNPCAI->isActivate);

    // At z = 75 the unit is still above the ground, which ends at 80, so being out of view is the
    // reason for sending it back.
    man.transform().SetPosition({0, 0, 75});  // far beyond the top of the screen
    Seconds(0.06f);
    EXPECT_TRUE(InSpawnFrame(man.transform().position())) << man.transform().position();
}

TEST_F(UnitsTest, CrewDroppedByAWreckIsNeverSentBack) {
    // The drop point is off screen at once, the same condition that gets a generated unit sent
    // back in the test before.
    units->SpawnPoliceMan({3, 0, 70});
    ASSERT_EQ(units->shooterNPCControllers.size(), 1u);
    ShooterNPCController& man = *units->shooterNPCControllers[0];
    EXPECT_EQ(man.transform().parent(), &units->transform());
    Seconds(0.3f);
    // The wait is several times the 0.06 s in which a generated unit was sent back. The limit of
    // 60 leaves 10 units for the landing and for walking towards the monster.
    EXPECT_GT(man.transform().position().z, 60) << "out of view but stays where it was dropped";
}

TEST_F(UnitsTest, AHitToExactlyZeroKillsAFootUnitOnceAndRemovesIt) {
    units->GenerateObjects(1, NPCType::MilitaryMen);
    // A Ref is used instead of a plain reference because the unit is destroyed during the test and
    // Exists() must still be callable afterwards.
    Ref<ShooterNPCController> man = units->shooterNPCControllers[0];
    Seconds(0.7f);
    int deaded = 0;
    man->Deaded.Subscribe([&](Transform&) { ++deaded; });
    Collision hit{};
    // Damage equal to the health left brings it to exactly zero, so the death check has to include
    // zero and not just negative values.
    man->destructible->ToDamage(*monster, man->health->hp, hit, DamageType::Main);
    // Death is reported and paid inside the damage call, while the object itself lasts until the
    // next tick. That is why the reward can still be read below.
    EXPECT_EQ(deaded, 1);
    EXPECT_EQ(monster->GetTotalExperience(), man->destructionReward->Experience());
    scene.Tick(kFrame);
    EXPECT_FALSE(man.Exists());
}

TEST_F(UnitsTest, ASurvivedHitThrowsAVehicleStraightAwayThenTheChaseGoesOn) {
    units->GenerateObjects(1, NPCType::PoliceCar_Lvl2);
    CarNPCController& car = *units->carNPCControllers[0];
    // With the monster at the origin and the car on the x axis, straight away from the monster is
    // (1, 0, 0), which the direction check below expects.
    car.transform().SetPosition({10, 0, 0});
    Seconds(0.1f);
    float full = car.health->startHp;
    Collision hit{};
    car.destructible->ToDamage(*monster, 30, hit, DamageType::Main);
    EXPECT_EQ(car.health->hp, full - 30);
    // During the throw the character controller moves the car in place of the navigation agent.
    // The two swap on the hit and swap back when the throw ends, so they do not both drive the
    // same transform.
    EXPECT_FALSE(car.isActive);
    EXPECT_TRUE(car.characterController->enabled());
    EXPECT_FALSE(car.navMeshAgent->enabled());
    Vector3 away = car.dash->moveDirection;
    EXPECT_NEAR(away.x, 1, 1e-4);
    EXPECT_NEAR(away.y, 0, 1e-4);
    Seconds(1.0f);
    EXPECT_TRUE(car.isActive);
    EXPECT_FALSE(car.characterController->enabled());
    EXPECT_TRUE(car.navMeshAgent->enabled());
}

TEST_F(UnitsTest, AFinishingHitWrecksTheVehicleWithoutAThrowBack) {
    units->GenerateObjects(1, NPCType::MilitaryCar);
    Ref<CarNPCController> car = units->carNPCControllers[0];
    Seconds(0.1f);
    Collision hit{};
    car->destructible->ToDamage(*monster, car->health->hp, hit, DamageType::Additional);
    EXPECT_FALSE(car->isActive) << "a wreck chases nothing";
    EXPECT_FALSE(car->navMeshAgent->enabled());
    // Health is full again right after the finishing hit, so zero health is no way to recognise a
    // wreck; isActive is already false at this point.
    EXPECT_EQ(car->health->hp, car->health->startHp);
    EXPECT_EQ(monster->GetTotalExperience(), car->destructionReward->Experience());
    // Long enough for the one second flight to end, after which the wreck is gone and its crew of
    // four has been recorded. A military vehicle drops military men.
    Seconds(1.5f);
    EXPECT_FALSE(car.Exists());
    EXPECT_EQ(units->CrewSpawns().size(), 4u);
    EXPECT_EQ(units->CrewSpawns()[0].type, NPCType::MilitaryMen);
}

// The wreck's flight is the tween's alone: up about 5 at mid-flight, down again a second later
// within 10 of where it was hit on each axis.
TEST_F(UnitsTest, AWreckJumpsFiveHighAndLandsWithinTenOfWhereItWasHit) {
    // The landing spot is random, so several seeds are tried, each set explicitly to make a
    // failure repeatable. All rounds share one stage, hence back() for the newest car.
    for (uint64_t seed : {1, 2, 3}) {
        Random::InitState(seed);
        units->GenerateObjects(1, NPCType::PoliceCar_Lvl1);
        Ref<CarNPCController> car = units->carNPCControllers.back();
        Seconds(0.2f);
        // Taken right before the hit, since the car has been driving until now and the limits are
        // relative to where it was hit.
        Vector3 start = car->transform().position();
        Collision hit{};
        car->destructible->ToDamage(*monster, car->health->hp, hit, DamageType::Main);
        float top = start.y;
        Vector3 last = start;
        for (int frame = 0; frame < 48 && car.Exists(); ++frame) {  // 0.96 s: just before it lands
            scene.Tick(kFrame);
            last = car->transform().position();
            top = std::max(top, last.y);
        }
        ASSERT_TRUE(car.Exists());
        // A parabola 5 high over one second follows 20 * t * (1 - t): 5 at 0.5 s and 20 * 0.96 *
        // 0.04 = 0.77 at the last frame sampled. The tolerance covers a peak that falls between
        // two frames.
        EXPECT_NEAR(top - start.y, 5, 0.3f) << "seed " << seed;
        EXPECT_NEAR(last.y, start.y, 1.f) << "seed " << seed;  // 0.77 up with 0.04 s to go
        EXPECT_LE(std::abs(last.x - start.x), 10.01f) << "seed " << seed;
        EXPECT_LE(std::abs(last.z - start.z), 10.01f) << "seed " << seed;
        // Both heights are set to zero so that what is left of the fall does not count as sideways
        // movement.
        EXPECT_GT(Vector3::Distance(Vector3{last.x, 0, last.z}, Vector3{start.x, 0, start.z}), 0.5f)
            << "seed " << seed << ": the wreck moved off the spot it was hit on";
        Seconds(0.5f);
        EXPECT_FALSE(car.Exists());
    }
}

}  // namespace
}  // namespace mega
