#include "match/LevelSwitcher.hpp"

#include "match/LevelsHelper.hpp"
#include "platform/ComponentRegistry.hpp"
#include "platform/Engine.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LevelSwitcher);

void LevelSwitcher::GoToNextLevel() {
    if (const char* name = LevelsHelper::GetLevelName(nextLevel)) SceneManager::LoadScene(name);
}

void LevelSwitcher::OnDestroy() {
    // Tweens of the old stage must never run against objects of the next one; the next stage's
    // match controller sets the library up again.
    // TWEEN ENGINE: add `TweenEngine::KillAll(false); TweenEngine::Clear(false);` here once
    // src/platform/TweenEngine.hpp exists.
}

void LevelSwitcher::Reflect(FieldBinder& f) { f("nextLevel", nextLevel); }

}  // namespace mega
