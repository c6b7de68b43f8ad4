// Contacts of the monsters on the real physics world: who kills whom by level, bounces, which
// collider's contact counts, kicks against period attacks, the tail's strike and Kill itself.
#include <vector>

#include "characters/CharacterAnimationManager.hpp"
#include "characters/Damager.hpp"
#include "characters/Dash.hpp"
#include "characters/EnableSetter.hpp"
#include "characters/FightGlove.hpp"
#include "characters/FightGloves.hpp"
#include "characters/MoneyStorage.hpp"
#include "characters/MonsterScene.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/locomotion/ThirdPersonLocomotion.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "progression/LevelsDataStorage.hpp"
#include "world/Building.hpp"
#include "world/Destructible.hpp"

namespace mega::test {
namespace {

enum class Outcome { FirstKills, Bounce, SecondKills };

struct FightCase {
    const char* name;
    bool secondIsPlayer;  // otherwise two rivals
    int firstLevel;
    int secondLevel;
    bool firstMoves;  // otherwise the second walks into the first
    Outcome outcome;
};

void PrintTo(const FightCase& c, std::ostream* os) { *os << c.name; }

class MonsterFightTest : public MonsterScene, public ::testing::WithParamInterface<FightCase> {};

TEST_P(MonsterFightTest, HigherLevelKillsEqualLevelsBounce) {
    const FightCase& c = GetParam();
    Bot& first = SpawnRival({0, 0, 0});
    BaseCharacter& second =
        c.secondIsPlayer ? static_cast<BaseCharacter&>(SpawnPlayer({6, 0, 0})) : SpawnRival({6, 0, 0});
    int firstDashes = 0, secondDashes = 0;
    first.dash->DashEnded.Subscribe([&] { ++firstDashes; });
    second.dash->DashEnded.Subscribe([&] { ++secondDashes; });
    Frames(1);
    RaiseToLevel(first, c.firstLevel);
    RaiseToLevel(second, c.secondLevel);
    const int firstExperience = first.GetTotalExperience();
    const int secondExperience = second.GetTotalExperience();

    if (c.firstMoves) Walk(first, Vector3::right(), 6, 1.5f);
    else
        Walk(second, Vector3::left(), 6, 1.5f);
    Frames(60);

    EXPECT_EQ(first.IsDeathed(), c.outcome == Outcome::SecondKills);
    EXPECT_EQ(second.IsDeathed(), c.outcome == Outcome::FirstKills);
    BaseCharacter* killer = c.outcome == Outcome::FirstKills    ? &first
                            : c.outcome == Outcome::SecondKills ? &second
                                                                : nullptr;
    EXPECT_EQ(first.GetMoney(), killer == &first ? 50 : 0);
    EXPECT_EQ(second.GetMoney(), killer == &second ? 50 : 0);
    EXPECT_EQ(first.GetTotalExperience(), firstExperience + (killer == &first ? 200 : 0));
    EXPECT_EQ(second.GetTotalExperience(), secondExperience + (killer == &second ? 200 : 0));
    if (c.outcome == Outcome::Bounce) {
        // Each side's own rule pushes it away; the push runs in many short sequences.
        EXPECT_GT(firstDashes, 1);
        EXPECT_GT(secondDashes, 1);
    } else {
        EXPECT_EQ(firstDashes + secondDashes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, MonsterFightTest,
    ::testing::Values(FightCase{"RivalOverPlayerRivalWalks", true, 3, 2, true, Outcome::FirstKills},
                      FightCase{"RivalOverPlayerPlayerWalks", true, 3, 2, false, Outcome::FirstKills},
                      FightCase{"PlayerOverRivalPlayerWalks", true, 1, 2, false, Outcome::SecondKills},
                      FightCase{"PlayerOverRivalRivalWalks", true, 1, 2, true, Outcome::SecondKills},
                      FightCase{"PlayerAndRivalEqual", true, 2, 2, false, Outcome::Bounce},
                      FightCase{"RivalOverRival", false, 2, 1, true, Outcome::FirstKills},
                      FightCase{"RivalsEqual", false, 1, 1, true, Outcome::Bounce}),
    [](const ::testing::TestParamInfo<FightCase>& info) { return std::string(info.param.name); });

using MonsterContactTest = MonsterScene;

// Only a contact on the body collider is the monster's own attack: a stronger rival backing its
// tail into the player's monster harms nobody; the same rival walking into it body first kills.
TEST_F(MonsterContactTest, OnlyTheBodyColliderAttacks) {
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& rival = SpawnRival({0, 0, 5});  // facing +z, tail toward the player
    Frames(1);
    RaiseToLevel(rival, 2);
    Walk(rival, Vector3::back(), 2, 1.2f);
    Frames(10);
    EXPECT_FALSE(player.IsDeathed());
    EXPECT_FALSE(rival.IsDeathed());

    rival.transform().SetPosition({0, 0, -6});
    Frames(2);
    Walk(rival, Vector3::forward(), 6, 1.5f);
    EXPECT_TRUE(player.IsDeathed());
    EXPECT_EQ(rival.GetMoney(), 50);
}

struct HitLog {
    std::vector<float> times;
    std::vector<float> damages;
    std::vector<DamageType> types;
    void Watch(Destructible& target) {
        target.CharacterDamaged.Subscribe([this](BaseCharacter&, float damage, const Collision&, DamageType type) {
            times.push_back(Time::time());
            damages.push_back(damage);
            types.push_back(type);
        });
    }
};

Destructible& AddBlock(Scene& scene, Vector3 position, bool building) {
    GameObject& o = scene.CreateGameObject(building ? "Building" : "Prop");
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = {4, 6, 4};
    if (building) o.AddComponent<Building>();
    return o.AddComponent<Destructible>();
}

// A building in contact takes its first hit at once, the next after the first wait of 1 s and
// then one every 0.3 s; the kick on collision begin leaves it alone.
TEST_F(MonsterContactTest, BuildingTakesPeriodHitsInTheAttackRhythm) {
    Character& player = SpawnPlayer({0, 0, 0});
    HitLog log;
    log.Watch(AddBlock(scene, {0, 3, 5}, true));
    Frames(1);
    Walk(player, Vector3::forward(), 4, 2.5f);

    ASSERT_GE(log.times.size(), 4u);
    EXPECT_NEAR(log.times[1] - log.times[0], 1.0f, kFrame * 1.5f);
    for (size_t i = 2; i < log.times.size(); ++i) EXPECT_NEAR(log.times[i] - log.times[i - 1], 0.3f, kFrame * 1.5f);
    for (size_t i = 0; i < log.times.size(); ++i) {
        EXPECT_EQ(log.types[i], DamageType::Main);
        EXPECT_FLOAT_EQ(log.damages[i], player.damager->Damage());
    }
}

// Anything destructible that is not a building is kicked once per contact, never period-hit.
TEST_F(MonsterContactTest, NonBuildingIsKickedOncePerContact) {
    Character& player = SpawnPlayer({0, 0, 0});
    HitLog log;
    log.Watch(AddBlock(scene, {0, 3, 5}, false));
    Frames(1);
    Walk(player, Vector3::forward(), 4, 2.5f);
    ASSERT_EQ(log.times.size(), 1u);
    EXPECT_EQ(log.types[0], DamageType::Main);
    EXPECT_FLOAT_EQ(log.damages[0], player.damager->Damage());
}

// A rival has no period attack: its body does nothing to a building, its tail strikes it with
// the additional damage, once per collision begin.
TEST_F(MonsterContactTest, RivalsStrikeBuildingsOnlyWithTheTail) {
    Bot& rival = SpawnRival({0, 0, -6});
    HitLog log;
    log.Watch(AddBlock(scene, {0, 3, 0}, true));
    Frames(1);
    Walk(rival, Vector3::forward(), 4, 1.5f);  // body first
    EXPECT_TRUE(log.times.empty());

    rival.transform().SetPosition({0, 0, 6.5f});
    Frames(2);
    Walk(rival, Vector3::back(), 2, 1.5f);  // tail first
    ASSERT_EQ(log.times.size(), 1u);
    EXPECT_EQ(log.types[0], DamageType::Additional);
    EXPECT_FLOAT_EQ(log.damages[0], rival.additionalDamager->Damage());
    EXPECT_GT(rival.additionalDamager->Damage(), 0);
}

// Kill is not guarded: a second call pays again. The victim stops, loses its hittable colliders
// and body, and its death wait (three times its idle state's 2 s) ends in Deathed.
TEST_F(MonsterContactTest, KillStopsRewardsAndRepeats) {
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& rival = SpawnRival({10, 0, 0});
    Frames(1);
    int deathed = 0;
    player.Deathed.Subscribe([&] { ++deathed; });
    const int experience = rival.GetTotalExperience();

    player.Kill(rival);
    EXPECT_TRUE(player.IsDeathed());
    EXPECT_FALSE(player.thisCollier->enabled());
    EXPECT_FALSE(player.characterController->enabled());
    EXPECT_FALSE(player.thirdPersonController->enabled());
    EXPECT_EQ(rival.GetMoney(), 50);
    EXPECT_EQ(rival.GetTotalExperience(), experience + 200);
    EXPECT_EQ(Haptics::Recorded(), std::vector<HapticImpact>{HapticImpact::Heavy});

    player.Kill(rival);
    EXPECT_EQ(rival.GetMoney(), 100);
    EXPECT_EQ(rival.GetTotalExperience(), experience + 400);
    EXPECT_EQ(Haptics::Recorded().size(), 2u);

    // New level data reach a stopped monster: the speed is set, the locomotion stays off.
    player.SetSpeedMultiplication(2);
    EXPECT_FLOAT_EQ(player.thirdPersonController->moveSpeed, 2 * player.growth->levelsDataStorage->GetLevel(1).Speed());
    EXPECT_FALSE(player.thirdPersonController->enabled());

    // Two kills, two death waits of 6 s each, both started now.
    for (int i = 0; i < 295; ++i) scene.Tick(kFrame);
    EXPECT_EQ(deathed, 0);
    Frames(10);
    EXPECT_EQ(deathed, 2);
}

// The contact rules leave the dead alone: a body contact reported again after a kill (as several
// come in one physics step) pays nothing more, and a dying monster's own contact kills nobody.
TEST_F(MonsterContactTest, OneVictimPaysOnceThroughContacts) {
    // A body-on-body contact as the physics step reports it to `self`.
    auto touch = [](BaseCharacter& self, BaseCharacter& other) {
        Collision c;
        c.collider = other.thisCollier.get();
        c.gameObject = &other.gameObject();
        c.contacts.push_back({self.transform().position(), Vector3::right(), self.thisCollier.get(),
                              other.thisCollier.get()});
        self.OnCollisionEnter(c);
    };
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& first = SpawnRival({10, 0, 0});
    Bot& second = SpawnRival({-10, 0, 0});
    Bot& third = SpawnRival({0, 0, 10});
    Bot& fourth = SpawnRival({0, 0, 20});
    Frames(1);
    struct Case {
        const char* name;
        BaseCharacter& killer;
        BaseCharacter& victim;
    };
    for (const Case& c : {Case{"player eats a rival", player, first}, Case{"rival eats a rival", second, third},
                          Case{"rival eats the player", fourth, player}}) {
        SCOPED_TRACE(c.name);
        RaiseToLevel(c.killer, c.victim.GetLevel() + 1);
        const int money = c.killer.GetMoney();
        const int experience = c.killer.GetTotalExperience();
        for (int i = 0; i < 3; ++i) touch(c.killer, c.victim);
        EXPECT_TRUE(c.victim.IsDeathed());
        EXPECT_EQ(c.killer.GetMoney(), money + BaseCharacter::kKillMoney);
        EXPECT_EQ(c.killer.GetTotalExperience(), experience + BaseCharacter::kKillExperience);
    }
    // The dead player, of higher level, touching a living rival: nothing.
    Bot& fifth = SpawnRival({0, 0, -10});
    Frames(1);
    const int money = player.GetMoney();
    touch(player, fifth);
    EXPECT_FALSE(fifth.IsDeathed());
    EXPECT_EQ(player.GetMoney(), money);
}

// A rival's death end switches it off and removes it, yet its data stay readable.
TEST_F(MonsterContactTest, DeadRivalIsGoneButStillReadable) {
    Character& player = SpawnPlayer({0, 0, 0});
    Ref<Bot> rival = RefTo(&SpawnRival({10, 0, 0}));
    Frames(1);
    rival->SetPlayerName("Goro");
    RaiseToLevel(*rival, 2);
    const int experience = rival->GetTotalExperience();
    int deathed = 0;
    rival->Deathed.Subscribe([&] { ++deathed; });
    rival->Kill(player);
    Frames(400);
    EXPECT_EQ(deathed, 1);
    EXPECT_FALSE(rival.Exists());
    EXPECT_TRUE(rival->IsDeathed());
    EXPECT_EQ(rival->GetPlayerName(), "Goro");
    EXPECT_EQ(rival->GetTotalExperience(), experience);
    EXPECT_FALSE(rival->ExperienceAutoUpper()->isActive);
}

// The claw mark of a kill plays from the victim's own pool, a body height above the victim.
TEST_F(MonsterContactTest, KillClawSitsABodyHeightUp) {
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& rival = SpawnRival({4, 0, 2});
    GameObject& fx = scene.CreateGameObject("Effects");
    auto& pool = fx.AddComponent<EffectsPull>();
    GameObject& claw = scene.CreateGameObject("Claw");
    pool.clawEffects = {RefTo(&claw.AddComponent<ParticleSystem>())};
    Frames(1);
    rival.Initialize(RefTo(&pool), Ref<AudioManager>());
    RaiseToLevel(player, 3);
    const float height = rival.thisCollier->bounds().size().y;
    const Vector3 at = rival.transform().position();

    rival.Kill(player);
    EXPECT_GT(height, 3.f);
    EXPECT_NEAR(claw.transform().position().y, at.y + height, 1e-4f);
    EXPECT_NEAR(claw.transform().position().x, at.x, 1e-4f);
    EXPECT_TRUE(claw.GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(pool.clawEffectsIndex, 0);  // one element: the index wraps
    EXPECT_FALSE(rival.botAI->enabled());
    EXPECT_FALSE(rival.thisCollier->enabled());
}

// A glove kicks with a haptic always and with effect and sound only once initialised; every
// kick is announced.
TEST_F(MonsterContactTest, GloveKickNeedsInitializeForEffectAndSound) {
    Character& player = SpawnPlayer({0, 0, 0});
    Frames(1);
    int kicked = 0;
    player.fightGloves->Kicked.Subscribe([&] { ++kicked; });
    AudioSource::ClearPlayLog();
    player.fightGloves->PlayKick();
    EXPECT_EQ(kicked, 1);
    EXPECT_EQ(Haptics::Recorded(), std::vector<HapticImpact>{HapticImpact::Heavy});
    EXPECT_EQ(AudioSource::PlayCount(), 0);

    GameObject& fx = scene.CreateGameObject("Effects");
    auto& pool = fx.AddComponent<EffectsPull>();
    GameObject& spark = scene.CreateGameObject("Kick");
    pool.kickEffect = {RefTo(&spark.AddComponent<ParticleSystem>())};
    GameObject& board = scene.CreateGameObject("Audio");
    auto& audio = board.AddComponent<AudioManager>();
    GameObject& thud = scene.CreateGameObject("Thud");
    audio.buildKick = {RefTo(&thud.AddComponent<AudioSource>())};
    player.Initialize(RefTo(&pool), RefTo(&audio));
    player.fightGloves->PlayKick();
    EXPECT_EQ(kicked, 2);
    EXPECT_EQ(AudioSource::PlayCount(), 1);
    EXPECT_TRUE(spark.GetComponent<ParticleSystem>()->isPlaying());
    const Vector3 glove = player.fightGloves->rightGlove->transform().position();
    EXPECT_NEAR((spark.transform().position() - glove).Magnitude(), 0, 1e-4f);
}

}  // namespace
}  // namespace mega::test
