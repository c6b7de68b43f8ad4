#include "platform/core/Engine.hpp"

#include "platform/core/StageLoader.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mega {
void Engine::ReleaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

Engine::Engine() {
    instance_ = this;
#ifdef __GLIBC__
    // The game runs on one thread; the navmesh build borrows workers for a moment. glibc would
    // give each worker an arena of its own, holding on to a share of every stage it built; with
    // one, a stage's memory sits together and goes back as a whole when the stage unloads.
    mallopt(M_ARENA_MAX, 1);
#endif
}

Engine::~Engine() {
    if (scene_ && onStageUnloading) onStageUnloading(*scene_);
    scene_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void Engine::LoadStage(const std::string& name) {
    if (scene_) {
        if (onStageUnloading) onStageUnloading(*scene_);
        scene_.reset();
        ReleaseFreedMemory();
    }
    scene_ = std::make_unique<Scene>(name);
    Scene::SetCurrent(scene_.get());
    activeStage_ = name;
    StageLoader::LoadStage(*scene_, name);
    if (onStageLoaded) onStageLoaded(*scene_);
}

void Engine::Step(float unscaledDelta) {
    if (!scene_) return;
    Scene::SetCurrent(scene_.get());
    scene_->Tick(unscaledDelta);
    ++frames_;
    if (!pendingStage_.empty()) {
        std::string next = std::move(pendingStage_);
        pendingStage_.clear();
        LoadStage(next);
    }
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine* e = Engine::Instance()) e->RequestStage(name);
}

std::string SceneManager::GetActiveSceneName() {
    if (Engine* e = Engine::Instance()) return e->ActiveStageName();
    return Scene::Current() ? Scene::Current()->name() : std::string();
}

}  // namespace mega
