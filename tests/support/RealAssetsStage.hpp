#pragma once
// A fixture for tests that build a scene, or load a small stage of their own, against the
// repository's real assets (templates, materials, skins), and leave the engine's global state
// (asset roots, template cache, tweens, time, current scene) as they found it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Random.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/tween/TweenEngine.hpp"

namespace mega::test {

class RealAssetsStage : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    // Points the loaders at the repository's assets, seeds the run and makes `scene` current.
    void UseRealAssets(uint64_t seed) {
        Time::Reset();
        Random::InitState(seed);
        TweenEngine::Global().Clear();
        previousRoot_ = StageLoader::AssetsRoot();
        StageLoader::SetAssetsRoot(MEGASTOMP_ASSETS_DIR);
        Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
        StageLoader::ClearPrefabCache();
        Scene::SetCurrent(&scene);
    }
    void LoadStage(const std::string& stageJson, const std::string& name, uint64_t seed = 1) {
        UseRealAssets(seed);
        StageLoader::LoadStageText(scene, stageJson, name);
    }
    void TearDown() override {
        TweenEngine::Global().Clear();
        scene.DestroyAll();
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        StageLoader::SetAssetsRoot(previousRoot_);
        Resources::SetRoot(previousRoot_);
        StageLoader::ClearPrefabCache();
        Time::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(kFrame);
    }
    void Seconds(float s) {
        for (float t = 0; t < s - 1e-4f; t += kFrame) scene.Tick(kFrame);
    }
    template <class T>
    T* Get(const char* id) {
        GameObject* object = scene.FindById(id);
        return object ? object->GetComponent<T>() : nullptr;
    }

    Scene scene{"test stage"};

private:
    std::string previousRoot_;
};

}  // namespace mega::test
