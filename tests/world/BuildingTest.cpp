// Buildings: the numbers the manager hands out, the order of a hit, the collapse, and the return
// that waits until the camera no longer sees the building.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "characters/CameraVisibilityChecker.hpp"
#include "characters/Dash.hpp"
#include "effects/AudioManager.hpp"
#include "effects/CountShower.hpp"
#include "effects/FireEffectController.hpp"
#include "effects/HpShower.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsScene.hpp"
#include "platform/ui/Text.hpp"
#include "population/NPCGenerator.hpp"
#include "population/Stickman.hpp"
#include "population/StickmansGenerator.hpp"
#include "world/Building.hpp"
#include "world/BuildingDestructionEffector.hpp"
#include "world/CityStage.hpp"
#include "world/Destructible.hpp"
#include "world/DestructionReward.hpp"
#include "world/EnvironmentManager.hpp"
#include "world/Health.hpp"
#include "world/ToUndergroundEffector.hpp"
#include "world/UselessObject.hpp"

namespace mega::test {
namespace {

// A building at (x, 0, z) with a 4 x 6 x 4 collider and its site marker; `extra` are more
// Building fields.
std::string BuildingAt(const std::string& id, const std::string& type, float x, float z,
                       const std::string& extra = "") {
    // The building and its site get the same position but are two objects. The visibility checker
    // sits on the site, so it stays in place while the building flies off and comes back. `type`
    // is pasted in raw, so a caller brings its own quotes for a name or passes a bare number, and
    // `extra` has to begin with a comma.
    const std::string pos = "[" + std::to_string(x) + ", 0, " + std::to_string(z) + "]";
    return R"({"id": ")" + id + R"(", "name": "Building", "layer": "Building", "position": )" + pos + R"(,
      "components": [{"type": "MeshRenderer", "mesh": "Building1"},
        {"type": "BoxCollider", "size": [4, 6, 4], "center": [0, 3, 0]},
        {"type": "Destructible"}, {"type": "Health"}, {"type": "DestructionReward"},
        {"type": "KnocksBackOnImpact"}, {"type": "BuildingDestructionEffector"},
        {"type": "Building", "buildingType": )" + type + R"(, "health": {"ref": ")" + id + R"("},
         "destructionReward": {"ref": ")" + id + R"("}, "knocksBackOnImpact": {"ref": ")" + id + R"("},
         "destructible": {"ref": ")" + id + R"("}, "buildingDestructionEffector": {"ref": ")" + id + R"("},
         "thisCollider": {"ref": ")" + id + R"(", "component": "BoxCollider"},
         "cameraVisibilityChecker": {"ref": ")" + id + R"(-site"})" + extra + R"(}]},
     {"id": ")" + id + R"(-site", "name": "Site", "position": )" + pos + R"(,
      "components": [{"type": "CameraVisibilityChecker", "minSpawnPosition": [0, 0], "maxSpawnPosition": [1, 1]}]})";
}

class BuildingTest : public CityTest {
protected:
    // One one-story building at the origin, in view of the camera.
    Building& OneStory(const std::string& extra = "") {
        LoadCity(BuildingAt("house", "\"OneStory\"", 0, 0, extra));
        return Get<Building>("house");
    }

    // Hits go in here and not at Health, so the whole reaction runs: damage, effects, health bar,
    // sound and knock-back.
    Destructible& Target() const { return Get<Destructible>("house"); }

    // Turns the camera away from the city: every site is behind it.
    void LookAway() { scene.FindById("camera")->transform().SetRotation(Quaternion::Euler(0, 180, 0)); }

    // Counts the pooled rocks whose sink timer is running: a collapse starts it, and it stops when
    // the rock begins to sink. Rocks never placed are not counted.
    int RocksWaiting() const {
        int n = 0;
        for (auto& rock : Pool().simpleRocksShowers)
            if (rock->gameObject().GetComponent<ToUndergroundEffector>()->isTimer) ++n;
        return n;
    }
};

// Expected numbers for one building type. `hp` of 0 marks a type the manager does not know, for
// which every other number is 0 too.
struct KindCase {
    const char* name;
    const char* type;  // as the stage writes it
    int hp, experience, money, stickmen;
};

class BuildingKindTest : public BuildingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BuildingKindTest, ManagerHandsOutTheNumbersOfTheKindAndCollapseReleasesItsStickmen) {
    const KindCase& c = GetParam();
    // The stage field is given in every case, which shows that it changes the nine-story building
    // alone: the others keep 150 and 600.
    LoadCity(BuildingAt("house", c.type, 0, 0), R"(, "nineStoryHP": 320)");
    Building& building = Get<Building>("house");
    EXPECT_FLOAT_EQ(building.health->StartHp(), static_cast<float>(c.hp));
    EXPECT_FLOAT_EQ(building.health->Hp(), static_cast<float>(c.hp));
    EXPECT_EQ(building.destructionReward->Experience(), c.experience);
    EXPECT_EQ(building.destructionReward->Money(), c.money);
    // An unknown type is still listed by the manager, but its checker stays off and it gets no
    // effects pool.
    const bool known = c.hp > 0;
    EXPECT_EQ(building.cameraVisibilityChecker->isCheck, known);
    EXPECT_EQ(building.effectsPull.Exists(), known);
    EXPECT_EQ(Get<EnvironmentManager>("city").buildings.size(), 1u);

    Bot& rival = Attacker();
    // More than the largest health, 600, so one blow ends any of them. It goes straight to Health,
    // past the Destructible, which shows that the release of stickmen hangs on health running out
    // and not on the way the hit came in.
    building.health->ToDamage(rival, 1000);
    EXPECT_EQ(Get<StickmansGenerator>("crowds").stickmans.size(), static_cast<size_t>(c.stickmen));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BuildingKindTest,
    ::testing::Values(KindCase{"OneStory", "\"OneStory\"", 150, 25, 25, 5},
                      KindCase{"NineStory", "\"NineStory\"", 320, 50, 50, 7},  // the stage's own hit points
                      KindCase{"Skyscraper", "\"Skyscraper\"", 600, 75, 75, 9},
                      KindCase{"UnknownKind", "7", 0, 0, 0, 0}),  // no set-up, nobody inside
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuildingTest, InactiveBuildingsGetNoSetUp) {
    LoadCity(BuildingAt("house", "\"OneStory\"", 0, 0) + R"(, {"id": "off", "name": "Off", "active": false,
        "children": [)" + BuildingAt("ruin", "\"Skyscraper\"", 20, 0) + "]}");
    // The skyscraper itself is not switched off, only its parent is. That is enough to keep it out
    // of the list and leave its starting health at 0.
    EXPECT_EQ(Get<EnvironmentManager>("city").buildings.size(), 1u);
    EXPECT_FLOAT_EQ(scene.FindById("ruin")->GetComponent<Health>()->StartHp(), 0);
}

TEST_F(BuildingTest, TailStrikeDamagesShakesAndShowsTheBarButNeverKnocksBack) {
    Building& building = OneStory();
    Bot& rival = Attacker();
    // On the face turned to the camera: the collider is 4 deep around z = 0, so it ends at z = -2.
    const Vector3 point{1, 2, -2};

    // Additional is the damage type that leaves the attacker where it stands; the next test sends
    // the same 30 as Main and expects the dash and the attack animation.
    Target().ToDamage(rival, 30, HitAt(point), DamageType::Additional);

    EXPECT_FLOAT_EQ(building.health->Hp(), 120);
    EffectsPull& pool = Pool();
    EXPECT_EQ(pool.explosionEffectsIndex, 1);
    EXPECT_EQ(pool.buildingDestructionEffectsIndex, 1);
    EXPECT_EQ(pool.explosionEffects[0]->transform().position(), point);
    EXPECT_EQ(pool.buildingDestructionEffects[0]->transform().position(), point);
    ASSERT_EQ(pool.hpShowersIndex, 1);
    HpShower& bar = *pool.hpShowers[0];
    // Red keeps the share before the hit, 150 / 150, while green drops to 120 / 150 = 0.8, so the
    // strip between them is the damage just done.
    EXPECT_FLOAT_EQ(bar.img_ValueRed->fillAmount(), 1) << "the health before the hit";
    EXPECT_FLOAT_EQ(bar.img_ValueGreen->fillAmount(), 120.f / 150.f);
    EXPECT_EQ(bar.transform().position().x, point.x);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"kick-0"}));
    EXPECT_FALSE(rival.dash->IsDash());
    EXPECT_FALSE(rival.characterAnimationManager->animator->GetBool("HandAttack"));

    // The shake has to be over within 0.3 s and leave no offset, or repeated hits would make the
    // building drift from its place.
    Run(0.3f);
    EXPECT_EQ(building.transform().position(), Vector3::zero()) << "the shake ends where it began";
    EXPECT_LT(Quaternion::Angle(building.transform().rotation(), Quaternion::identity()), 1e-3f);
}

TEST_F(BuildingTest, MainHitKnocksTheAttackerBackAndPlaysItsBuildingAttack) {
    OneStory();
    Bot& rival = Attacker();
    Target().ToDamage(rival, 30, HitAt({0, 1, -2}), DamageType::Main);
    EXPECT_TRUE(rival.dash->IsDash());
    EXPECT_TRUE(rival.characterAnimationManager->animator->GetBool("HandAttack"));
}

TEST_F(BuildingTest, HitsAddingUpTo150DestroyAOneStoryBuildingWithEveryPartOfTheCollapse) {
    Building& building = OneStory();
    Bot& rival = Attacker();
    // Rewards are compared as differences, so the rival's starting totals do not matter.
    const int experience = rival.GetTotalExperience();
    const int money = rival.GetMoney();

    // 150 - 100 leaves 50, and the next hit takes exactly that: reaching 0 is enough, health need
    // not go below. The first hit is Additional, so the dash checked further down can only come
    // from the second.
    Target().ToDamage(rival, 100, HitAt({0, 1, -2}), DamageType::Additional);
    EXPECT_FALSE(building.isColldown);
    Target().ToDamage(rival, 50, HitAt({0, 1, -2}), DamageType::Main);

    EXPECT_EQ(rival.GetTotalExperience() - experience, 25);
    EXPECT_EQ(rival.GetMoney() - money, 25);
    EffectsPull& pool = Pool();
    // A single counter appears, although experience and money are both paid.
    ASSERT_EQ(pool.countShowersIndex, 1);
    EXPECT_EQ(pool.countShowers[0]->txt_Value->text, "+25");
    EXPECT_EQ(pool.explosionEffectsIndex, 3) << "one per hit and one for the collapse";

    // Five stickmen on the roof's rectangle, put down on the ground.
    auto& stickmen = Get<StickmansGenerator>("crowds").stickmans;
    ASSERT_EQ(stickmen.size(), 5u);
    for (auto& stickman : stickmen) {
        const Vector3 p = stickman->transform().position();
        // The rectangle is the 4 x 4 footprint around the origin, so a stickman is at most 2 from
        // the centre on each axis.
        EXPECT_LE(std::abs(p.x), 2.f);
        EXPECT_LE(std::abs(p.z), 2.f);
    }
    // Three to six rocks on the footprint, at the bottom of the collider.
    const int rocks = RocksWaiting();
    EXPECT_GE(rocks, 3);
    EXPECT_LE(rocks, 6);
    Transform& rock = *pool.simpleRocksShowers[0];
    EXPECT_LE(std::abs(rock.position().x), 2.f);
    // The collider's center is at 3 and half its height is 3, so its bottom lies at 0.
    EXPECT_NEAR(rock.position().y, 0, 1e-4f);
    // A fire for the whole cooldown and the rocket fire riding on the building.
    EXPECT_TRUE(pool.fireEffects[0]->IsFireing());
    EXPECT_FLOAT_EQ(pool.fireEffects[0]->currentTimer, building.cooldownTime);
    // The next fire in the pool stays idle: a collapse lights just one.
    EXPECT_FALSE(pool.fireEffects[1]->IsFireing());
    // As a child of the building, this fire is carried along when the building flies away.
    EXPECT_EQ(pool.rocketFireEffects[0]->transform().parent(), &building.transform());

    // Switching off the entry point is what keeps later hits from reaching a building that is
    // already down.
    EXPECT_FALSE(building.destructible->enabled());
    EXPECT_TRUE(building.isColldown);
    // One impact for the collapse; the first hit, which left the building standing, gave none.
    EXPECT_EQ(Haptics::Recorded(), (std::vector<HapticImpact>{HapticImpact::Medium}));

    // The finishing hit still shows an empty bar, plays its kick after the collapse and knocks back.
    ASSERT_EQ(pool.hpShowersIndex, 2);
    EXPECT_FLOAT_EQ(pool.hpShowers[1]->img_ValueGreen->fillAmount(), 0);
    // Red shows the 50 of 150 left before this hit, not the full bar of the first one.
    EXPECT_FLOAT_EQ(pool.hpShowers[1]->img_ValueRed->fillAmount(), 50.f / 150.f);
    // The order follows from the damage being applied first: the collapse runs inside that step,
    // so its sound comes before the kick of the hit that caused it.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"kick-0", "collapse-0", "kick-1"}));
    EXPECT_TRUE(rival.dash->IsDash());

    // Off into the sky; the rubble sinks 27 s after the collapse.
    Run(4.1f);
    EXPECT_NEAR(building.transform().position().y, 160, 1e-3f);
    // The runs add up to 26.8 s here, just short of 27, so every rock still waits. Another 0.4 s
    // makes 27.2 and no timer is left, and 2.1 s later the rock has finished its way down to -10.
    Run(22.7f);
    EXPECT_EQ(RocksWaiting(), rocks);
    Run(0.4f);
    EXPECT_EQ(RocksWaiting(), 0);
    Run(2.1f);
    EXPECT_NEAR(rock.position().y, -10, 1e-3f);
}

TEST_F(BuildingTest, HitOnADestroyedBuildingChangesNothing) {
    Building& building = OneStory();
    Bot& rival = Attacker();
    Target().ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    // Baselines are read after the collapse, so whatever the finishing blow caused is already in
    // them and any change must come from the second hit.
    const float hp = building.health->Hp();
    const int experience = rival.GetTotalExperience();
    const int explosions = Pool().explosionEffectsIndex;
    const size_t sounds = Sounds().size();

    // Main damage would knock the rival back from a standing building, so the missing dash shows
    // that the whole reaction is skipped and not just the loss of health.
    Target().ToDamage(rival, 500, HitAt({0, 1, -2}), DamageType::Main);

    EXPECT_FLOAT_EQ(building.health->Hp(), hp);
    EXPECT_EQ(rival.GetTotalExperience(), experience);
    EXPECT_EQ(Pool().explosionEffectsIndex, explosions);
    EXPECT_EQ(Pool().hpShowersIndex, 1);
    EXPECT_EQ(Sounds().size(), sounds);
    EXPECT_FALSE(rival.dash->IsDash());
    EXPECT_EQ(Get<StickmansGenerator>("crowds").stickmans.size(), 5u);
}

TEST_F(BuildingTest, ReturnWaitsWhileTheBuildingIsSeenThenRisesAtFullHealthAndPaysAgain) {
    Building& building = OneStory(R"(, "cooldownTime": 5)");
    Bot& rival = Attacker();
    Target().ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    ASSERT_TRUE(building.isColldown);

    // One second past the 5 s cooldown, so the timer stands near -1. The camera looks at the
    // origin all this time, and being seen is the only thing holding the return back.
    Run(6);
    EXPECT_TRUE(building.isShow);
    EXPECT_TRUE(building.isColldown) << "seen: the return waits";
    EXPECT_LT(building.currentTimer, 0) << "the timer runs on below zero";
    EXPECT_FALSE(building.destructible->enabled());

    LookAway();
    // Two frames leave room for the checker to report the change and for the building to act on
    // it.
    Run(kFrame * 2);
    EXPECT_FALSE(building.isShow);
    EXPECT_FALSE(building.isColldown);
    EXPECT_TRUE(building.destructible->enabled());
    EXPECT_FLOAT_EQ(building.health->Hp(), 150);
    // The timer is back at its full length, ready for the next collapse.
    EXPECT_FLOAT_EQ(building.currentTimer, 5);
    // Health and the entry point are restored at the start of the rise, while the building is
    // still deep below the ground; the pose follows within the next 1.1 s.
    EXPECT_LT(building.transform().position().y, -30) << "it rises out of the ground";

    Run(1.1f);
    EXPECT_NEAR(building.transform().position().y, 0, 1e-3f);
    EXPECT_LT(Quaternion::Angle(building.transform().rotation(), Quaternion::identity()), 1e-3f);

    const int experience = rival.GetTotalExperience();
    // A full second round: the restored 150 can be taken again, pays the same 25 and starts a new
    // cooldown.
    Target().ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    EXPECT_EQ(rival.GetTotalExperience() - experience, 25);
    EXPECT_TRUE(building.isColldown);
}

TEST_F(BuildingTest, AnUnseenBuildingReturnsInTheFrameItsCooldownEnds) {
    Building& building = OneStory(R"(, "cooldownTime": 2)");
    // Turned before the collapse, so the building is already out of view when the cooldown ends.
    // It is still down at 1.9 s and back by 2.1 s, with no extra wait.
    LookAway();
    Bot& rival = Attacker();
    Target().ToDamage(rival, 150, HitAt({0, 1, -2}), DamageType::Additional);
    Run(1.9f);
    EXPECT_TRUE(building.isColldown);
    Run(0.2f);
    EXPECT_FALSE(building.isColldown);
}

TEST_F(BuildingTest, LetsGoOfEveryEventWhenDestroyed) {
    Building& building = OneStory();
    // These references are taken while the building exists. Destroying it removes only that
    // component; its neighbours on the object and the checker on the site remain and can be asked
    // for their subscribers.
    Health& health = *building.health;
    Destructible& destructible = *building.destructible;
    CameraVisibilityChecker& checker = *building.cameraVisibilityChecker;
    // Without this check, the zeros below would also pass for a building that had never
    // subscribed.
    ASSERT_EQ(destructible.CharacterDamaged.SubscriberCount(), 1);
    scene.Destroy(building);
    Run(kFrame);
    EXPECT_EQ(health.HealthIsOver.SubscriberCount(), 0);
    EXPECT_EQ(destructible.CharacterDamaged.SubscriberCount(), 0);
    EXPECT_EQ(checker.Showed.SubscriberCount(), 0);
    EXPECT_EQ(checker.Hided.SubscriberCount(), 0);
}

TEST_F(BuildingTest, EffectorFliesToHeight160InFourSecondsAndLandsFromBelowOnItsStartPose) {
    Load(R"({"id": "body", "name": "Body", "position": [3, 2, 4], "rotation": [0, 30, 0],
             "components": [{"type": "BuildingDestructionEffector"}]})");
    // The body starts off the origin and turned by 30 degrees, so a return to the start pose
    // cannot be mistaken for a reset to zero position and rotation.
    auto& effector = Get<BuildingDestructionEffector>("body");
    Transform& t = effector.transform();
    EXPECT_FLOAT_EQ(effector.startYPosition, 2);

    effector.FlyAway();
    // Halfway through the flight only the bounds are checked, which leaves the shape of the motion
    // free; the next run brings the total to 4.1 s, just past the end.
    Run(2);
    EXPECT_GT(t.position().y, 2);
    EXPECT_LT(t.position().y, 160);
    Run(2.1f);
    EXPECT_NEAR(t.position().y, 160, 1e-3f);
    EXPECT_NEAR(t.position().x, 3, 1e-4f);

    effector.ToLand();
    // A single frame takes the body from 160 to below -35, so it is never seen coming down from
    // the sky.
    Run(kFrame);
    EXPECT_LT(t.position().y, -35) << "straight down, then rising";
    Run(1.1f);
    EXPECT_NEAR(t.position().y, 2, 1e-3f);
    EXPECT_LT(Quaternion::Angle(t.rotation(), effector.startRotation), 1e-3f);
    EXPECT_LT(Quaternion::Angle(effector.startRotation, Quaternion::Euler(0, 30, 0)), 1e-3f);
}

// The generated stages: every building and prop of the city gets its set-up from the manager.
class StageCityTest : public WorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StageCityTest, EveryBuildingAndPropOfTheCityIsSetUp) {
    StageLoader::LoadStage(scene, GetParam());
    EnvironmentManager* manager = scene.FindObjectOfType<EnvironmentManager>();
    ASSERT_NE(manager, nullptr);
    // The manager hands these references on to the objects of the city. The test stops here if one
    // is missing, since the checks below would then fail for every building at once.
    ASSERT_TRUE(manager->effectsPull.Exists() && manager->stickmansGenerator.Exists() &&
                manager->audioManager.Exists() && manager->mainCamera.Exists());

    std::set<Building::Type> kinds;
    for (auto& building : manager->buildings) {
        // Collects the distinct types met, so that the count after the loop proves each of the
        // three known ones is present in the stage.
        kinds.insert(building->BuildingType());
        EXPECT_GT(building->health->StartHp(), 0);
        EXPECT_GT(building->destructionReward->Experience(), 0);
        EXPECT_TRUE(building->cameraVisibilityChecker->isCheck);
        EXPECT_EQ(building->thisCollider->gameObject().layer(), scene.settings().LayerIndex("Building"));
        EXPECT_EQ(building->gameObjectPtr(), building->destructible->gameObjectPtr())
            << "a monster's contact finds the building and its entry point on the collider's object";
    }
    // A lower bound is needed because the loop would pass without a single check on an empty list.
    EXPECT_GE(manager->buildings.size(), 60u);
    EXPECT_EQ(kinds.size(), 3u);

    std::set<std::string> propKinds;
    for (auto& prop : manager->uselessObjects) {
        propKinds.insert(prop->TypeName());
        EXPECT_TRUE(prop->effectsPull.Exists());
        EXPECT_TRUE(prop->destructible.Exists() && prop->destructionReward.Exists());
        EXPECT_NE(prop->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(prop->gameObject().layer(), scene.settings().LayerIndex("Prop"));
    }
    EXPECT_GE(manager->uselessObjects.size(), 150u);
    EXPECT_EQ(propKinds.size(), 6u);
}

// Units land up to 2 units from where they are placed (in x and z) with their controller off:
// placement points must leave room for that inside the walls, and a unit that still lands in a
// wall must be nearer its city side, where being pushed out puts it back on the ground.
TEST_P(StageCityTest, PlacementPointsLeaveRoomForALandingJumpInsideTheWalls) {
    constexpr float kLandingReach = 2.f;
    StageLoader::LoadStage(scene, GetParam());
    std::vector<Bounds> walls;
    Bounds ground{};
    // One pass over the colliders picks out walls and ground by layer, using their bounds in the
    // world, the same space as the placement points.
    for (Collider* c : scene.FindObjectsOfType<Collider>()) {
        if (c->gameObject().layer() == scene.settings().LayerIndex("Wall")) walls.push_back(PhysicsScene::ShapeBounds(*c));
        if (c->gameObject().layer() == scene.settings().LayerIndex("Ground")) ground = PhysicsScene::ShapeBounds(*c);
    }
    ASSERT_EQ(walls.size(), 4u);
    // A landing can go at most 2 units into a wall. If the wall is more than 4 thick, over 2 units
    // remain on the far side, so the city side is the nearer one and the push leads back inside.
    for (const Bounds& wall : walls)
        EXPECT_GT(std::min(wall.size().x, wall.size().z), 2 * kLandingReach);
    auto* units = scene.FindObjectOfType<NPCGenerator>();
    ASSERT_NE(units, nullptr);
    ASSERT_FALSE(units->reserveSpawnPoints.empty());
    for (auto& point : units->reserveSpawnPoints) {
        const Vector3 p = point->transform().position();
        // The distance from the center plus the reach must fit in half the ground's width. With a
        // half width of 50, a point 47 out passes with 49, and one 49 out fails with 51.
        EXPECT_LE(std::fabs(p.x - ground.center.x) + kLandingReach, ground.extents.x) << p;
        EXPECT_LE(std::fabs(p.z - ground.center.z) + kLandingReach, ground.extents.z) << p;
        for (const Bounds& wall : walls) {
            // The gap to the wall along each axis, 0 where the point lies within the wall's span.
            // The landing offset is bounded per axis, so clearing one axis is enough, hence the
            // larger gap is tested. For a wall from x = 50 to 55 and a point at x = 46 level with
            // it, dx is 4, dz is 0, and 4 > 2 passes.
            const float dx = std::max({wall.min().x - p.x, 0.f, p.x - wall.max().x});
            const float dz = std::max({wall.min().z - p.z, 0.f, p.z - wall.max().z});
            EXPECT_GT(std::max(dx, dz), kLandingReach) << p;
        }
    }
}

// The names come from the index because a test name may not contain the space in "Level 1".
INSTANTIATE_TEST_SUITE_P(Stages, StageCityTest, ::testing::Values("Level 1", "Level 2"),
                         [](const auto& info) { return info.index == 0 ? "Level1" : "Level2"; });

}  // namespace
}  // namespace mega::test
