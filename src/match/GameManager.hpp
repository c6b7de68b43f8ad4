#pragma once
// Runs the match cycle of a stage: start menu -> match -> results -> next stage. It wires the
// panels, the player's monster and the rivals together, counts the match down, ranks the
// monsters by experience, pays the match money into the saved total, and answers the player's
// level-ups with more stickmen and police and military units. The mode in effect shapes the
// match (a battle's rivals hunt and its board shows who was eaten when; solo has no rivals and
// keeps the stage's best score), and the stage's difficulty table scales its data at Play.
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "match/DifficultyLevel.hpp"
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
class DifficultyTable;

class GameManager : public Component {
public:
    // Raised once per match; true when the player ranked first (ties included).
    static inline Event<bool> LevelEnded;
    // Class-wide, for match statistics: the units of the row for this player level were sent.
    static inline Event<int> EscalationDelivered;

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
    // May be absent: then every difficulty plays the stage data as it is.
    Ref<mega::DifficultyTable> difficultyTable;
    // A battle's hard limit; its clock is not shown.
    float battleTimeForSecond = 180;
    float currentTime = 0;
    bool isPlay = false;

    // A monster's place in the results: its row and, once it was eaten, the order it went in
    // (1 for the first) and the match time it went at.
    struct Standing {
        PlayerResultInfo row;
        int out = 0;
        float time = 0;
    };
    struct SoloResult {
        int score = 0;
        int best = 0;  // the stage's best before this match
        bool isNewBest = false;
    };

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
    void OnButtonModeClick();
    void OnButtonDifficultyClick();
    // Once per match: later calls in the same match return at once.
    void FinishGame();

    // The player first, then the rivals in spawn order, highest experience first after a
    // bubble sort that never swaps equals (so the player stays ahead of a tie).
    std::vector<PlayerResultInfo> BuildResults() const;
    static void SortByExperience(std::vector<PlayerResultInfo>& results);
    // The results as the mode ranks them: by experience, except a battle that ended by an
    // elimination, where the monsters standing come first and the eaten ones follow, the last
    // eaten first.
    std::vector<Standing> RankedStandings() const;
    // A battle row's note: "standing", or the order and time it was eaten ("2nd out, 00:41").
    static std::string EliminationNote(const Standing& standing);
    // The score of the last solo match, set when it ends.
    const SoloResult& soloResult() const { return soloResult_; }
    // The difficulty in effect, from the stage's table.
    DifficultyLevel CurrentDifficulty() const;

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
    void ShowSettings();
    void ApplyDifficulty(const DifficultyLevel& difficulty);
    void ShowResults(const std::vector<Standing>& standings, std::vector<PlayerResultInfo>& rows);
    SoloResult ScoreSolo();
    int MonstersStanding() const;
    void OnKilled(BaseCharacter& victim, BaseCharacter& /*killer*/);

    float matchLength_ = 0;
    std::vector<std::pair<Ref<BaseCharacter>, float>> eliminations_;
    SoloResult soloResult_;
};

}  // namespace mega
