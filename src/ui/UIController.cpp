/*
 * Hands out the four panels as plain pointers, checking each reference anew on every call. Callers
 * should test the result for null and ask again later rather than keep it, since a panel can be
 * destroyed in between.
 */
#include "ui/UIController.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "ui/GameMenu.hpp"
#include "ui/GameResultMenu.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(UIController);

namespace {

template <class T>
T* IfExists(const Ref<T>& ref) {
    return ref.Exists() ? ref.get() : nullptr;
}

}  // namespace

// The types are written with mega:: because inside the class each accessor's name hides the panel
// class of the same name.
mega::GameMenu* UIController::GameMenu() const { return IfExists(gameMenu); }
mega::StartGameMenu* UIController::StartGameMenu() const { return IfExists(startGameMenu); }
mega::GameResultMenu* UIController::GameResultMenu() const { return IfExists(gameResultMenu); }
mega::SkinStore* UIController::SkinStore() const { return IfExists(skinStore); }

void UIController::Reflect(FieldBinder& f) {
    f("gameMenu", gameMenu);
    f("startGameMenu", startGameMenu);
    f("gameResultMenu", gameResultMenu);
    f("skinStore", skinStore);
}

}  // namespace mega
