#pragma once
// One place from which the match controller and the store reach every panel. The accessors
// return null for a panel that is missing or already destroyed.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class GameMenu;
class StartGameMenu;
class GameResultMenu;
class SkinStore;

class UIController : public Component {
public:
    Ref<mega::GameMenu> gameMenu;
    Ref<mega::StartGameMenu> startGameMenu;
    Ref<mega::GameResultMenu> gameResultMenu;
    Ref<mega::SkinStore> skinStore;

    mega::GameMenu* GameMenu() const;
    mega::StartGameMenu* StartGameMenu() const;
    mega::GameResultMenu* GameResultMenu() const;
    mega::SkinStore* SkinStore() const;

    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
