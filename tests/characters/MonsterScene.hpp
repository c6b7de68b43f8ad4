#pragma once
// A headless scene with flat ground for monster tests: the real player and rival templates from
// the assets folder, stepped frame by frame on the real physics world. Rivals' wandering is off,
// so a test moves every monster itself.
#include <gtest/gtest.h>

#include <string>

#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/window/Haptics.hpp"
#include "population/BotAI.hpp"
#include "progression/Growth.hpp"
#include "support/RealAssetsStage.hpp"

namespace mega::test {

class MonsterScene : public RealAssetsStage {
protected:
    void SetUp() override {
        UseRealAssets(11);
        Haptics::ClearRecorded();
        GameObject& ground = scene.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    }

    Character& SpawnPlayer(Vector3 position) {
        GameObject& o = Instantiate(StageLoader::LoadPrefab("templates/PlayerMonster.json"), position,
                                    Quaternion::identity());
        return *o.GetComponent<Character>();
    }

    Bot& SpawnRival(Vector3 position) {
        GameObject& o = Instantiate(StageLoader::LoadPrefab("templates/Rival.json"), position, Quaternion::identity());
        Bot& bot = *o.GetComponent<Bot>();
        bot.botAI->SetEnabled(false);
        return bot;
    }

    // Experience is paid after the first frame, when the level table is in place.
    static void RaiseToLevel(BaseCharacter& monster, int level) {
        while (monster.GetLevel() < level) monster.AddExperience(10);
    }

    // Walks a monster's body along `direction` at `speed` for `seconds`.
    void Walk(BaseCharacter& monster, Vector3 direction, float speed, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (monster.characterController->enabled())
                monster.characterController->Move(direction.Normalized() * speed * kFrame);
            scene.Tick(kFrame);
        }
    }

};

}  // namespace mega::test
