#pragma once
// A scene for the world's small components: copies of the real rival template serve as
// attackers (their wandering off), objects are made in code or from inline stage text, and time
// is stepped explicitly with the tween engine running as in a game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/Bot.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "population/BotAI.hpp"
#include "support/RealAssetsStage.hpp"

namespace mega::test {

class WorldTest : public RealAssetsStage {
protected:
    void SetUp() override {
        previousStore_ = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        UseRealAssets(11);
    }

    void TearDown() override {
        RealAssetsStage::TearDown();
        PersistentStore::SetCurrent(std::move(previousStore_));
    }

    // A fresh rival monster standing still at the origin.
    Bot& Rival() {
        GameObject& copy =
            Instantiate(StageLoader::LoadPrefab("templates/Rival.json"), Vector3::zero(), Quaternion::identity());
        Bot* bot = copy.GetComponentInChildren<Bot>();
        EXPECT_NE(bot, nullptr);
        if (bot->botAI.Exists()) bot->botAI->SetEnabled(false);
        return *bot;
    }

    void Load(const std::string& objects) {
        StageLoader::LoadStageText(scene, R"({"objects": [)" + objects + "]}", "world.json");
    }

    // Advances game time by `seconds` in whole frames.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
    }

private:
    std::unique_ptr<PersistentStore> previousStore_;
};

}  // namespace mega::test
