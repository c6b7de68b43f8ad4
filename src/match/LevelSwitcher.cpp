#include "match/LevelSwitcher.hpp"

#include "match/LevelsHelper.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/tween/TweenEngine.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(LevelSwitcher);

void LevelSwitcher::GoToNextLevel() {
    if (const char* name = LevelsHelper::GetLevelName(nextLevel)) SceneManager::LoadScene(name);
}

void LevelSwitcher::OnDestroy() {
    // Tweens of the old stage must never run against objects of the next one: kill them without
    // completing (a completion callback would touch the dying stage), then drop the engine's
    // pools and capacity. The engine itself stays; the next stage's match controller sets it up
    // again.
    TweenEngine& tweens = TweenEngine::Global();
    tweens.KillAll(false);
    tweens.Clear();
}

void LevelSwitcher::Reflect(FieldBinder& f) { f("nextLevel", nextLevel); }

// Next must lead somewhere: a value naming no stage would leave the player on the results.
void LevelSwitcher::Validate(const StageCheck& check) const {
    if (!LevelsHelper::GetLevelName(nextLevel))
        check.Fail("nextLevel", "expected Level1 or Level2, got " + std::to_string(static_cast<int>(nextLevel)));
}

}  // namespace mega
