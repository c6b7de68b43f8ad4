// Putting the monsters on the stage: rivals from BotGenerator, one per spawn point, and the
// player on one of its spawn points, on a stage made of the real monster templates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "characters/Bot.hpp"
#include "characters/CharacterSkin.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Image.hpp"
#include "population/BotGenerator.hpp"
#include "population/PlayerSpawner.hpp"
#include "support/RealAssetsStage.hpp"

namespace mega {
namespace {

// One child object as JSON text; callers join several with ", ". std::to_string writes six
// decimals, which is exact for the whole-number coordinates used here, so positions can be
// compared with ==.
std::string SpawnPoint(Vector3 p, bool active = true) {
    return R"({"name": "BotSpawnPoint", "active": )" + std::string(active ? "true" : "false") +
           R"(, "position": [)" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           R"(], "components": [{"type": "BotSpawnPoint"}]})";
}

class SpawningTest : public test::RealAssetsStage {
protected:
    void SetUp() override { UseRealAssets(5); }

    // `points` are the generator's children; `playerPoints` the player spawner's spawn points.
    void Load(const std::string& points, const std::vector<Vector3>& playerPoints = {{3, 0, -4}},
              const std::string& skins = R"([{"Name": "Red", "Color": [1, 0, 0]}])",
              const std::string& names = R"(["Rex"])") {
        // Both lists are built in step and share the ids player-point-0, player-point-1 and so on:
        // refs fills the spawner's spawnPoints, children makes the objects they refer to.
        std::string refs, children;
        for (size_t i = 0; i < playerPoints.size(); ++i) {
            const std::string id = "player-point-" + std::to_string(i);
            const Vector3 p = playerPoints[i];
            refs += std::string(i ? ", " : "") + R"({"ref": ")" + id + R"(", "component": "Transform"})";
            children += std::string(i ? ", " : "") + R"({"id": ")" + id + R"(", "name": "PlayerSpawnPoint", "position": [)" +
                        std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]}";
        }
        StageLoader::LoadStageText(scene, R"({"objects": [
          {"id": "camera", "name": "Main Camera", "position": [0, 30, -20], "components": [{"type": "Camera"}]},
          {"id": "player", "template": "templates/PlayerMonster.json", "position": [0, 0, 0]},
          {"id": "spawner", "name": "PlayerSpawner", "components": [{"type": "PlayerSpawner",
              "player": {"ref": "player", "component": "Transform"}, "spawnPoints": [)" + refs + R"(]}],
           "children": [)" + children + R"(]},
          {"id": "bots", "name": "BotGenerator", "components": [{"type": "BotGenerator",
              "botSkins": )" + skins + R"(, "botTemplate": "templates/Rival.json", "botNames": )" + names + R"(,
              "mainCamera": {"ref": "camera"}, "player": {"ref": "player", "component": "Character"}}],
           "children": [)" + points + R"(]}]})",
                                   "spawning.json");
        generator = scene.FindById("bots")->GetComponent<BotGenerator>();
        player = &scene.FindById("player")->transform();
        // The player is put on its point in this frame, while the rivals wait for Spawn. Both
        // pointers belong to the stage just loaded, so a test must call Load before it uses them.
        scene.Tick(kFrame);
    }

    static void Die(Bot& bot) {
        // A dying rival sets its flag before it tells.
        bot.isDeathed = true;
        // Told only after the flag is set, so that a subscriber that looks at isDeathed finds the
        // rival dead.
        bot.Deathed.Invoke();
    }

    BotGenerator* generator = nullptr;
    Transform* player = nullptr;
};

TEST_F(SpawningTest, OneRivalPerActiveSpawnPointInHierarchyOrderAtItsPoint) {
    // Four points, three of them active. The nested one is at 5 inside a group at 100, so its
    // rival must stand at world x = 105, and it comes second because the group's children are
    // visited before the group's next sibling.
    Load(SpawnPoint({10, 0, 5}) + R"(, {"name": "Group", "position": [100, 0, 0], "children": [)" +
         SpawnPoint({5, 0, 5}) + "]}, " + SpawnPoint({-20, 0, 7}, false) + ", " + SpawnPoint({30, 1, -5}));
    EXPECT_TRUE(generator->Bots().empty()) << "no rivals before Spawn";
    generator->Spawn();
    ASSERT_EQ(generator->Bots().size(), 3u);
    const std::vector<Vector3> expected{{10, 0, 5}, {105, 0, 5}, {30, 1, -5}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const Ref<Bot>& bot = generator->Bots()[i];
        ASSERT_TRUE(bot.Exists());
        EXPECT_EQ(bot->transform().position(), expected[i]) << "rival " << i;
        EXPECT_EQ(bot->transform().rotation(), Quaternion::identity()) << "the template's rotation";
        EXPECT_EQ(bot->gameObject().parent(), nullptr) << "copied at the top level";
        EXPECT_EQ(bot->GetPlayerName(), "Rex");
        for (const Ref<Image>& ring : bot->characterSkin->circles) EXPECT_EQ(ring->color, Color(1, 0, 0));
    }
}

TEST_F(SpawningTest, NamesAndSkinsAreDrawnFromTheirListsForEachRival) {
    std::string points;
    // Twelve rivals for three names and two skins: the names have to repeat, and enough skins are
    // drawn for both colours to turn up.
    for (int i = 0; i < 12; ++i) points += (i ? ", " : "") + SpawnPoint({10.f * i, 0, 0});
    Load(points, {{3, 0, -4}}, R"([{"Name": "Red", "Color": [1, 0, 0]}, {"Name": "Blue", "Color": [0, 0, 1]}])",
         R"(["Rex", "Zilla", "Kong"])");
    generator->Spawn();
    std::set<std::string> names;
    std::set<float> reds;
    for (const Ref<Bot>& bot : generator->Bots()) {
        names.insert(bot->GetPlayerName());
        ASSERT_FALSE(bot->characterSkin->circles.empty());
        // The red channel tells the two skins apart, 1 for Red and 0 for Blue, so {0, 1} means
        // that both were drawn.
        reds.insert(bot->characterSkin->circles[0]->color.r);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Rex", "Zilla", "Kong"}));
    EXPECT_EQ(reds, (std::set<float>{0, 1}));
}

// No two living rivals share a name while the list has names enough; then names repeat. Each rival
// still draws one skin and then one name, so its skin is the one it would get with any name list.
TEST_F(SpawningTest, LivingRivalsBearDistinctNamesWhileTheListLasts) {
    std::string points;
    for (int i = 0; i < 5; ++i) points += (i ? ", " : "") + SpawnPoint({10.f * i, 0, 0});
    Load(points, {{3, 0, -4}},
         R"([{"Name": "Red", "Color": [1, 0, 0]}, {"Name": "Green", "Color": [0, 1, 0]}, {"Name": "Blue", "Color": [0, 0, 1]}])");
    // Spawns a new set of rivals from a given seed and returns name and ring colour in spawn
    // order. Seeding right before Spawn is what makes the runs comparable: with the same seed,
    // only the name list differs.
    auto spawn = [&](uint64_t seed, std::vector<std::string> names) {
        generator->botNames = std::move(names);
        Random::InitState(seed);
        generator->Spawn();
        std::vector<std::pair<std::string, Color>> rivals;
        for (const Ref<Bot>& bot : generator->Bots())
            rivals.emplace_back(bot->GetPlayerName(), bot->characterSkin->circles.at(0)->color);
        return rivals;
    };
    const std::vector<std::string> ten{"Rex", "Goro", "Kaiju", "Fang", "Brutus", "Titan", "Mauler", "Zilla", "Crusher", "Vex"};
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const auto named = spawn(seed, ten);
        std::set<std::string> names;
        for (const auto& rival : named) names.insert(rival.first);
        EXPECT_EQ(names.size(), 5u);

        const auto three = spawn(seed, {"Rex", "Goro", "Kong"});
        std::set<std::string> firstThree;
        // Five rivals and three names: the first three use up the list, and the last two have to
        // repeat, so only the first three are checked.
        for (size_t i = 0; i < 3; ++i) firstThree.insert(three[i].first);
        EXPECT_EQ(firstThree, (std::set<std::string>{"Rex", "Goro", "Kong"}));

        const auto one = spawn(seed, {"Rex"});
        for (size_t i = 0; i < named.size(); ++i) {
            EXPECT_EQ(one[i].first, "Rex");
            // Skins and names come from the same random source. If the name draw took more numbers
            // for one list than for another, the skins from the second rival on would shift.
            EXPECT_EQ(one[i].second, named[i].second) << "rival " << i << " drew another skin";
            EXPECT_EQ(three[i].second, named[i].second) << "rival " << i << " drew another skin";
        }
    }
}

TEST_F(SpawningTest, AllBotsIsDeathedOnceTheLastRivalDies) {
    Load(SpawnPoint({10, 0, 5}) + ", " + SpawnPoint({20, 0, 5}) + ", " + SpawnPoint({30, 0, 5}));
    generator->Spawn();
    int raised = 0;
    generator->AllBotsIsDeathed.Subscribe([&] { ++raised; });
    // Out of spawn order, so the event must depend on how many are left and not on the last rival
    // in the list.
    Die(*generator->Bots()[2]);
    Die(*generator->Bots()[0]);
    EXPECT_EQ(raised, 0);
    Die(*generator->Bots()[1]);
    EXPECT_EQ(raised, 1);
}

TEST_F(SpawningTest, ASecondSpawnReplacesTheRivals) {
    Load(SpawnPoint({10, 0, 5}) + ", " + SpawnPoint({20, 0, 5}));
    generator->Spawn();
    // A copy of the reference, because the second Spawn changes what Bots() holds.
    const Ref<Bot> first = generator->Bots()[0];
    generator->Spawn();
    // Two, not four: the first pair is no longer in the list.
    ASSERT_EQ(generator->Bots().size(), 2u);
    EXPECT_FALSE(generator->Bots()[0] == first);
}

TEST_F(SpawningTest, AStageWithoutSpawnPointsRunsWithoutRivals) {
    Load("");
    generator->Spawn();
    EXPECT_TRUE(generator->Bots().empty());
}

TEST_F(SpawningTest, EmptySkinAndNameListsLeaveTheTemplatesOwn) {
    // With both lists empty there is nothing to draw, and the rival must still be made and placed.
    Load(SpawnPoint({10, 0, 5}), {{3, 0, -4}}, "[]", "[]");
    generator->Spawn();
    ASSERT_EQ(generator->Bots().size(), 1u);
    EXPECT_EQ(generator->Bots()[0]->transform().position(), Vector3(10, 0, 5));
}

TEST_F(SpawningTest, ADestroyedGeneratorLetsGoOfItsRivals) {
    Load(SpawnPoint({10, 0, 5}) + ", " + SpawnPoint({20, 0, 5}));
    generator->Spawn();
    const Ref<Bot> rival = generator->Bots()[1];
    // Others may listen to this rival too, so the test takes the count beforehand and expects it
    // to drop by just one, the generator's own.
    const int subscribers = rival->Deathed.SubscriberCount();
    scene.Destroy(*generator);
    // The subscription is checked after a frame, which gives the destruction time to take effect.
    scene.Tick(kFrame);
    EXPECT_EQ(rival->Deathed.SubscriberCount(), subscribers - 1);
}

TEST_F(SpawningTest, PlayerStartsOnItsOnlySpawnPointWithItsRotationKept) {
    Load(SpawnPoint({10, 0, 5}), {{3, 0, -4}});
    // One frame has run: the monster's own gravity may have pulled it a hair down.
    EXPECT_EQ(player->position().x, 3);
    EXPECT_EQ(player->position().z, -4);
    EXPECT_NEAR(player->position().y, 0, 0.01f);
    EXPECT_EQ(player->rotation(), Quaternion::identity());
}

TEST_F(SpawningTest, PlayerStartsOnARandomPointAmongSeveral) {
    const std::vector<Vector3> points{{3, 0, -4}, {-8, 0, 2}, {0, 0, 20}};
    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Load uses the same ids each time, so the stage before has to be gone first.
        scene.DestroyAll();
        scene.Tick(kFrame);
        // Before Load, since the frame that Load runs is the one that picks the point.
        Random::InitState(seed);
        Load("", points);
        // Stays -1 if the player stands on none of the points. Height is left out, as gravity may
        // already have moved it.
        int index = -1;
        for (size_t i = 0; i < points.size(); ++i)
            if (player->position().x == points[i].x && player->position().z == points[i].z)
                index = static_cast<int>(i);
        ASSERT_NE(index, -1) << "seed " << seed;
        chosen.insert(index);
    }
    // Twelve seeds have to reach all three points; a spawner that kept to the first would leave
    // one entry here.
    EXPECT_EQ(chosen.size(), points.size());
}

}  // namespace
}  // namespace mega
