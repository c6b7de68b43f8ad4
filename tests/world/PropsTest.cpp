// Props break at the first hit of any kind and strength, with the reward, the floating number and
// the effect of their kind; a wrecked vehicle flies, explodes and lets its crew out.
#include <cmath>
#include <string>
#include <vector>

#include "effects/AudioManager.hpp"
#include "effects/CountShower.hpp"
#include "effects/CustomParticle.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "population/NPCGenerator.hpp"
#include "world/CarDestroyEffector.hpp"
#include "world/CityStage.hpp"
#include "world/Destructible.hpp"
#include "world/EnvironmentManager.hpp"
#include "world/UselessObject.hpp"

namespace mega::test {
namespace {

// Builds a small city from stage text, strikes its props through Destructible and reads the
// outcome from the attacker's balances, the effect pool's indices and the scene. A hit travels
// from Destructible to the component of the prop's kind, which pays the reward, shows the
// experience, takes its effects from the pool and removes the object. The pool comes from
// EnvironmentManager, so the city must be loaded before the first hit. Vehicle wrecks start with
// FlyAway instead and need about a second of frames to explode and release their crew.
std::string PropAt(const std::string& id, const std::string& kind, int experience, int money,
                   const std::string& model = "TrashBin") {
    // Both references use the prop's own id, because the Destructible and the DestructionReward
    // are components of the same object.
    std::string component = R"({"type": ")" + kind + R"(", "destructible": {"ref": ")" + id +
                            R"("}, "destructionReward": {"ref": ")" + id + R"("})";
    // Only this kind is given its mesh and renderer, which it needs to make fragments of its own
    // shape. The component's closing brace has to wait until these optional fields are in.
    if (kind == "CommonUselessObject")
        component += R"(, "meshFilter": {"ref": ")" + id + R"("}, "meshRenderer": {"ref": ")" + id + R"("})";
    component += "}";
    // The position (2, 0, 3) is also where the floating number is expected to appear.
    return R"({"id": ")" + id + R"(", "name": ")" + kind + R"(", "layer": "Prop", "position": [2, 0, 3],
      "components": [{"type": "MeshRenderer", "mesh": ")" + model + R"("},
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}, {"type": "Destructible"},
        {"type": "DestructionReward", "experience": )" + std::to_string(experience) +
           R"(, "money": )" + std::to_string(money) + "}, " + component + "]}";
}

class PropsTest : public CityTest {
protected:
    // Counts the particles under the stage's "fragments" object, which is where a broken common
    // prop puts its pieces.
    int FragmentCount() const {
        return static_cast<int>(scene.FindById("fragments")->GetComponentsInChildren<CustomParticle>().size());
    }
};

// Which pool indices a kind's effect moves.
struct PropCase {
    // Serves as component type, object name and test name, so it must match the type name the
    // stage loader knows.
    const char* kind;
    // Pointers to the pool's index members: a row names the counters it expects to move, and the
    // test reads them with pool.*index instead of branching on the kind.
    std::vector<int EffectsPull::*> effects;
    int fragments;
    DamageType type;
    // Ranges from 0 to 1000 over the rows to show that the strength does not matter.
    float damage;
};

class PropKindTest : public PropsTest, public ::testing::WithParamInterface<PropCase> {};

TEST_P(PropKindTest, BreaksAtTheFirstHitPayingItsRewardWithTheEffectOfItsKind) {
    const PropCase& c = GetParam();
    LoadCity(PropAt("prop", c.kind, 7, 3));
    GameObject& prop = *scene.FindById("prop");
    Destructible& destructible = *prop.GetComponent<Destructible>();
    ASSERT_TRUE(prop.GetComponent<UselessObject>()->effectsPull.Exists()) << "the manager hands out the pool";
    Bot& rival = Attacker();
    // Rewards are checked as differences, so the attacker's starting balances play no part.
    const int experience = rival.GetTotalExperience();
    const int money = rival.GetMoney();

    destructible.ToDamage(rival, c.damage, HitAt({0, 0, 0}), c.type);

    EXPECT_EQ(rival.GetTotalExperience() - experience, 7);
    EXPECT_EQ(rival.GetMoney() - money, 3);
    EffectsPull& pool = Pool();
    ASSERT_EQ(pool.countShowersIndex, 1);
    // The number shown is the experience, 7, and not the 3 of money.
    EXPECT_EQ(pool.countShowers[0]->txt_Value->text, "+7");
    EXPECT_EQ(pool.countShowers[0]->transform().position(), Vector3(2, 0, 3));
    for (int EffectsPull::*index : c.effects) EXPECT_EQ(pool.*index, 1);
    // The listed indices were just found to be 1 each, so a total equal to their count leaves 0
    // for the others. A car gives 1 + 1 = 2, a common prop 0.
    const int played = pool.explosionEffectsIndex + pool.carDestructionEffectsIndex + pool.fenceDestructionEffectsIndex +
                       pool.treeDestructionEffectsIndex + pool.waterEffectsIndex + pool.electricEffectsIndex;
    EXPECT_EQ(played, static_cast<int>(c.effects.size())) << "no other effect";
    EXPECT_EQ(FragmentCount(), c.fragments);
    // The prop is marked destroyed within the hit itself; no frame has run since.
    EXPECT_TRUE(prop.IsDestroyed());
    EXPECT_TRUE(Sounds().empty()) << "props make no sound of their own";
}

// The zero-damage tail strikes must break their props just as the main hits do. The car is the one
// kind that plays two effects.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PropKindTest,
    ::testing::Values(
        PropCase{"Car", {&EffectsPull::carDestructionEffectsIndex, &EffectsPull::explosionEffectsIndex}, 0,
                 DamageType::Main, 40},
        PropCase{"CommonUselessObject", {}, 4, DamageType::Additional, 0},
        PropCase{"ElectricUselessObject", {&EffectsPull::electricEffectsIndex}, 0, DamageType::Additional, 0},
        PropCase{"Fence", {&EffectsPull::fenceDestructionEffectsIndex}, 0, DamageType::Main, 1},
        PropCase{"Tree", {&EffectsPull::treeDestructionEffectsIndex}, 0, DamageType::Additional, 0.5f},
        PropCase{"WaterUselessObject", {&EffectsPull::waterEffectsIndex}, 0, DamageType::Main, 1000}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST_F(PropsTest, CommonPropBreaksIntoFragmentsOfItsOwnShapeAndMaterial) {
    // A model other than PropAt's default, so fragments with a fixed shape would not pass by
    // chance.
    LoadCity(PropAt("bin", "CommonUselessObject", 2, 1, "Mailbox"));
    // A plain reference into the prop that is about to be destroyed, so the checks read it before
    // any further frame.
    MeshRenderer& renderer = *scene.FindById("bin")->GetComponent<MeshRenderer>();
    Bot& rival = Attacker();
    scene.FindById("bin")->GetComponent<Destructible>()->ToDamage(rival, 0, HitAt({}), DamageType::Additional);
    auto fragments = scene.FindById("fragments")->GetComponentsInChildren<CustomParticle>();
    ASSERT_EQ(fragments.size(), 4u);
    EXPECT_EQ(fragments[0]->currentMeshRenderer->GetMaterial(), renderer.GetMaterial());
    // Vertex counts are compared rather than mesh pointers, so fragments may share the mesh or
    // hold a copy.
    EXPECT_EQ(fragments[0]->currentMesh->GetMesh()->vertices.size(), renderer.GetMesh()->vertices.size());
    EXPECT_FLOAT_EQ(fragments[0]->lifeTimeForSecond, 2);
}

// A reward of nothing must still take a number from the pool, so the display may not be skipped
// for zero.
TEST_F(PropsTest, ZeroExperienceStillShowsPlusZero) {
    LoadCity(PropAt("tree", "Tree", 0, 0));
    Bot& rival = Attacker();
    scene.FindById("tree")->GetComponent<Destructible>()->ToDamage(rival, 5, HitAt({}), DamageType::Main);
    ASSERT_EQ(Pool().countShowersIndex, 1);
    EXPECT_EQ(Pool().countShowers[0]->txt_Value->text, "+0");
}

TEST_F(PropsTest, ASecondBlowInTheSameFramePaysNothingMore) {
    LoadCity(PropAt("car", "Car", 8, 4));
    Destructible& destructible = *scene.FindById("car")->GetComponent<Destructible>();
    Bot& rival = Attacker();
    const int experience = rival.GetTotalExperience();
    destructible.ToDamage(rival, 40, HitAt({}), DamageType::Main);
    // No frame has run, so the car's components can still be reached although the first hit has
    // finished it. Paying again would give 16 instead of 8 and move both indices to 2.
    destructible.ToDamage(rival, 10, HitAt({}), DamageType::Additional);
    EXPECT_EQ(rival.GetTotalExperience() - experience, 8);
    EXPECT_EQ(Pool().countShowersIndex, 1);
    EXPECT_EQ(Pool().explosionEffectsIndex, 1);
}

TEST_F(PropsTest, ManagerHandsThePoolToActivePropsAtAnyDepthOnly) {
    // The inactive flag sits on the parent "off" and not on the tree itself, so the manager has to
    // respect activity inherited from above.
    LoadCity(R"({"id": "street", "name": "Street", "children": [)" + PropAt("deep", "Fence", 1, 1) +
             R"(]}, {"id": "off", "name": "Off", "active": false, "children": [)" + PropAt("hidden", "Tree", 1, 1) +
             "]}");
    EXPECT_EQ(Get<EnvironmentManager>("city").uselessObjects.size(), 1u);
    EXPECT_TRUE(Get<UselessObject>("deep").effectsPull.Exists());
    EXPECT_FALSE(scene.FindById("hidden")->GetComponent<UselessObject>()->effectsPull.Exists());
}

TEST_F(PropsTest, PropWithoutAPoolStillPaysAndDisappears) {
    // The fence goes in as the third argument, unlike the props the manager serves; the assertion
    // below confirms that it received no pool.
    LoadCity("", "", PropAt("lone", "Fence", 3, 2));
    ASSERT_FALSE(Get<UselessObject>("lone").effectsPull.Exists());
    Bot& rival = Attacker();
    const int money = rival.GetMoney();
    scene.FindById("lone")->GetComponent<Destructible>()->ToDamage(rival, 1, HitAt({}), DamageType::Main);
    EXPECT_EQ(rival.GetMoney() - money, 2);
    // The prop can no longer be found by id straight after the hit, without a frame in between.
    EXPECT_TRUE(scene.FindById("lone") == nullptr);
}

// ---- vehicle wrecks -------------------------------------------------------------------------

struct CrewCase {
    NPCType type;
    // At most one of the two is nonzero in a row, so the test can tell the crew's type from
    // policeMen alone.
    int policeMen, militaryMen;
};

class CarDestroyEffectorTest : public PropsTest, public ::testing::WithParamInterface<CrewCase> {
protected:
    CarDestroyEffector& Vehicle() {
        // The vehicle stands away from the origin, so a crew or explosion placed in the wrong
        // space would show.
        LoadCity("", "", R"({"id": "vehicle", "name": "Vehicle", "position": [10, 0, 20],
                             "components": [{"type": "CarDestroyEffector"}]})");
        return Get<CarDestroyEffector>("vehicle");
    }
    // The effector receives the pool, the unit generator and the audio with the call, so its stage
    // data needs no references.
    void Wreck(CarDestroyEffector& effector, NPCType type) {
        effector.FlyAway(RefTo(&Pool()), RefTo(&Get<NPCGenerator>("units")), RefTo(&Get<AudioManager>("audio")),
                         type);
    }
};

TEST_P(CarDestroyEffectorTest, CrewOfFourByTypeAroundTheWreckAfterOneSecond) {
    const CrewCase& c = GetParam();
    CarDestroyEffector& effector = Vehicle();
    // Held through a Ref: the wreck leaves the world, and the Ref says so and still reads it.
    const Ref<GameObject> wreck = RefTo(&effector.gameObject());
    Wreck(effector, c.type);
    NPCGenerator& units = Get<NPCGenerator>("units");

    Run(0.5f);
    const Vector3 mid = wreck->transform().position();
    EXPECT_GT(mid.y, 1) << "thrown up";
    EXPECT_TRUE(units.CrewSpawns().empty());
    EXPECT_FALSE(scene.FindById("vehicle") == nullptr);

    // 1.02 s in total. Together with the empty crew list at 0.5 s, this places the explosion in
    // the second half of the first second or just after it.
    Run(0.52f);
    EXPECT_FALSE(wreck.Exists());
    EXPECT_EQ(scene.FindById("vehicle"), nullptr);
    // The landing point is read from the wreck after its removal, since the flight's target is not
    // known beforehand.
    const Vector3 end = wreck->transform().position();
    // The wreck may come down up to 10 units away along x and z; the extra 0.001 absorbs float
    // rounding.
    EXPECT_LE(std::abs(end.x - 10), 10.001f);
    EXPECT_LE(std::abs(end.z - 20), 10.001f);
    EXPECT_EQ(Pool().explosionEffectsIndex, 1);
    EXPECT_EQ(Pool().explosionEffects[0]->transform().position(), end);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"boom-0"}));

    const auto& crew = units.CrewSpawns();
    // A wrong crew size has to stop the test, as the loop below would otherwise index past the
    // four offsets.
    ASSERT_EQ(static_cast<int>(crew.size()), c.policeMen + c.militaryMen);
    // The order counts: crew member i must stand at offset i, one unit above the wreck and at one
    // of the four corners around it.
    const Vector3 offsets[] = {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}};
    for (size_t i = 0; i < crew.size(); ++i) {
        EXPECT_EQ(crew[i].type, c.policeMen ? NPCType::PoliceMen : NPCType::MilitaryMen);
        EXPECT_EQ(crew[i].position, end + offsets[i]);
    }
}

// Units on foot release nobody but still explode with the sound. Police cars of any level let out
// four policemen; the other vehicles, the helicopter included, four soldiers.
INSTANTIATE_TEST_SUITE_P(Types, CarDestroyEffectorTest,
                         ::testing::Values(CrewCase{NPCType::PoliceMen, 0, 0}, CrewCase{NPCType::PoliceCar_Lvl1, 4, 0},
                                           CrewCase{NPCType::PoliceCar_Lvl2, 4, 0},
                                           CrewCase{NPCType::PoliceCar_Lvl3, 4, 0},
                                           CrewCase{NPCType::MilitaryMen, 0, 0}, CrewCase{NPCType::MilitaryCar, 0, 4},
                                           CrewCase{NPCType::SmallTank, 0, 4}, CrewCase{NPCType::BigTank, 0, 4},
                                           CrewCase{NPCType::Helicopter, 0, 4}),
                         [](const auto& info) {
                             // The enum value indexes its name table, so the names must be in enum
                             // order. Test names have to be unique within the suite.
                             return std::string(EnumNames<NPCType>::names[static_cast<size_t>(info.param.type)]);
                         });

// A plain test on the parameterised fixture: it has no parameter, so GetParam must not be called
// here.
TEST_F(CarDestroyEffectorTest, VehicleRemovedMidFlightLetsNobodyOut) {
    CarDestroyEffector& effector = Vehicle();
    Wreck(effector, NPCType::BigTank);
    Run(0.4f);
    scene.Destroy(effector.gameObject());
    // 1.4 s after the start, well past the moment of the explosion. The silence shows that the
    // explosion was dropped along with the crew.
    Run(1);
    EXPECT_TRUE(Get<NPCGenerator>("units").CrewSpawns().empty());
    EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace mega::test
