#pragma once
// Runs the match cycle of a stage: start menu -> match -> results -> next stage. It wires the
// panels, the player's monster and the rivals together, counts the match down, ranks the
// monsters by experience, pays the match money into the saved total, and answers the player's
// level-ups with more stickmen and police and military units.
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "match/PlayerResultInfo.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class UIController;
class BaseCharacter;
class BotGenerator;
class LoaderSaver;
class StickmansGenerator;
class NPCGenerator;
class LevelSwitcher;
class StoreManager;
class AudioManager;

class GameManager : public Component {
public:
    // Raised once per match; true when the player ranked first (ties included).
    static inline Event<bool> LevelEnded;

    Ref<mega::UIController> uiController;
    float gameTimeForSecond = 60;
    Ref<BaseCharacter> character;
    Ref<mega::BotGenerator> botGenerator;
    Ref<mega::LoaderSaver> loaderSaver;
    Ref<mega::StickmansGenerator> stickmansGenerator;
    Ref<mega::NPCGenerator> npcGenerator;
    int addStickmansForLevel = 10;
    Ref<mega::LevelSwitcher> levelSwitcher;
    Ref<mega::StoreManager> storeManager;
    Ref<mega::AudioManager> audioManager;
    float currentTime = 0;
    bool isPlay = false;

    void OnButtonPlayClick();
    void OnButtonSkinsClick();
    void OnButtonBuyGrowthClick();
    void OnButtonBuyPowerClick();
    void ButtonBuySpeedClick();
    void OnNameChanged(std::string newName);
    void UpdateCharacterName(const std::string& newName);
    void OnButtonNextClick();
    void OnButtonBuySkinClick(Skin skin);
    void OnButtonUseSkinClick(Skin skin);
    void OnButtonBackSkinClick();
    void OnExperienceUpdated(float current, float toNextLevel);
    void OnLevelIsMax();
    void OnLevelUp(int newLevel);
    void OnDeathed();
    // Once per match: later calls in the same match return at once.
    void FinishGame();

    // The player first, then the rivals in spawn order, highest experience first after a
    // bubble sort that never swaps equals (so the player stays ahead of a tie).
    std::vector<PlayerResultInfo> BuildResults() const;
    static void SortByExperience(std::vector<PlayerResultInfo>& results);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

    // The longest match a stage may ask for.
    static constexpr float kMaxMatchSeconds = 3600;

private:
    void InitializeTweens();
    void SubscribePanels();
    void UnsubscribePanels();
    void ApplyMultipliers();
};

}  // namespace mega
