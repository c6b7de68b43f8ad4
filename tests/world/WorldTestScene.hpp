#pragma once
// A scene for the world's small components: copies of the real rival template serve as
// attackers (their wandering off), objects are made in code or from inline stage text, and time
// is stepped explicitly with the tween engine running as in a game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/Bot.hpp"
#include "platform/PersistentStore.hpp"
#include "platform/Random.hpp"
#include "platform/Scene.hpp"
#include "platform/StageLoader.hpp"
#include "platform/Time.hpp"
#include "population/BotAI.hpp"
#include "platform/TweenEngine.hpp"

namespace mega::test {

class WorldTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    void SetUp() override {
        Time::Reset();
        Random::InitState(11);
        previousStore_ = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        previousRoot_ = StageLoader::AssetsRoot();
        StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
        StageLoader::ClearPrefabCache();
        Scene::SetCurrent(&scene);
        TweenEngine::Global().Clear();
    }

    void TearDown() override {
        scene.DestroyAll();
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        TweenEngine::Global().Clear();
        StageLoader::ClearPrefabCache();
        StageLoader::SetAssetsRoot(previousRoot_);
        PersistentStore::SetCurrent(std::move(previousStore_));
        Time::Reset();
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

    Scene scene{"World"};

private:
    std::unique_ptr<PersistentStore> previousStore_;
    std::string previousRoot_;
};

}  // namespace mega::test
