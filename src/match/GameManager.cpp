/*
 * Drives one stage from start menu to results, mostly through events. Awake loads the saved mode
 * and difficulty and subscribes to the panels, the player's character and the rivals' generator;
 * Start then fills the menus from the save. Play sets the clock, spawns rivals where the mode has
 * them and raises isPlay, which gates the countdown in Update, the recording of kills and
 * FinishGame. The clock running out, the player's death or the end of all bots each lead to
 * FinishGame, which ranks the monsters, announces the outcome and banks the reward.
 */
#include "match/GameManager.hpp"

#include <algorithm>
#include <cmath>

#include "characters/BaseCharacter.hpp"
#include "characters/Bot.hpp"
#include "economy/LoaderSaver.hpp"
#include "economy/StoreManager.hpp"
#include "effects/AudioManager.hpp"
#include "match/DifficultyTable.hpp"
#include "match/LevelSwitcher.hpp"
#include "match/MatchSettings.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "population/BotGenerator.hpp"
#include "population/NPCGenerator.hpp"
#include "population/StickmansGenerator.hpp"
#include "progression/ExperienceAutoUpper.hpp"
#include "ui/GameMenu.hpp"
#include "ui/GameResultMenu.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(GameManager);

namespace {

// One order for the NPC generator: how many units of which type.
struct Batch {
    int count;
    NPCType type;
};

// The city's answer to each level the player reaches; levels 11 to 15 share one batch.
const std::vector<Batch>& BatchForLevel(int level) {
    using T = NPCType;
    // The function returns references, so this empty row has to be static to outlive the call.
    // Levels below 2 and above 15 get it.
    static const std::vector<Batch> none;
    static const std::vector<Batch> late = {
        {4, T::MilitaryCar}, {6, T::MilitaryMen}, {3, T::SmallTank}, {3, T::BigTank}, {2, T::Helicopter}};
    static const std::vector<std::vector<Batch>> early = {
        /* 2 */ {{3, T::PoliceCar_Lvl1}, {12, T::PoliceMen}},
        /* 3 */ {{1, T::PoliceCar_Lvl1}, {3, T::PoliceCar_Lvl2}, {12, T::PoliceMen}},
        /* 4 */ {{2, T::PoliceCar_Lvl2}, {5, T::PoliceCar_Lvl3}, {18, T::PoliceMen}},
        /* 5 */ {{1, T::MilitaryCar}, {5, T::MilitaryMen}},
        /* 6 */ {{2, T::MilitaryCar}, {6, T::MilitaryMen}},
        /* 7 */ {{4, T::MilitaryCar}, {8, T::MilitaryMen}},
        /* 8 */ {{2, T::MilitaryCar}, {8, T::MilitaryMen}, {2, T::SmallTank}, {1, T::Helicopter}},
        /* 9 */ {{2, T::MilitaryCar}, {8, T::MilitaryMen}, {4, T::SmallTank}, {1, T::Helicopter}},
        /* 10 */ {{2, T::MilitaryCar}, {4, T::MilitaryMen}, {2, T::SmallTank}, {1, T::BigTank}, {2, T::Helicopter}},
    };
    // The first row belongs to level 2, hence the offset: level 5 reads early[3], one military car
    // and five military men.
    if (level >= 2 && level <= 10) return early[static_cast<size_t>(level - 2)];
    if (level >= 11 && level <= 15) return late;
    return none;
}

// The flag travels with the row through the sorting, which is how FinishGame can tell from the top
// row whether the player won.
PlayerResultInfo ResultOf(const BaseCharacter& monster, bool isPlayer) {
    return {monster.GetPlayerName(), monster.GetTotalExperience(), isPlayer};
}

// Bubble sort, highest experience first: neighbours swap only when strictly out of order, so
// equal totals keep their order and the player, listed first, stays ahead on a tie.
template <class T, class Experience>
void BubbleSortByExperience(std::vector<T>& items, Experience experienceOf) {
    const size_t n = items.size();
    // Each pass carries the lowest remaining total to the end, so pass i can stop i places
    // earlier: 5, 9, 7 becomes 9, 7, 5 after the first pass. The test adds 1 to j instead of
    // taking 1 from n - i, and an empty list never enters the loop.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j + 1 < n - i; ++j)
            if (experienceOf(items[j]) < experienceOf(items[j + 1])) std::swap(items[j], items[j + 1]);
}

std::string Ordinal(int n) {
    // The last two digits are looked at before the last one, so that 11, 12 and 13 take "th": 21
    // gives "21st", but 111 gives "111th".
    const int tens = n % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

}  // namespace

void GameManager::Awake() {
    InitializeTweens();
    // This has to come before anything reads the mode or the difficulty; Start shows both in the
    // menu and passes the difficulty's unit health to the NPC generator.
    MatchSettings::Load(*loaderSaver);
    SubscribePanels();
    character->ExperienceUpdated.Subscribe(this, &GameManager::OnExperienceUpdated);
    character->LevelIsMax.Subscribe(this, &GameManager::OnLevelIsMax);
    character->LevelUpped.Subscribe(this, &GameManager::OnLevelUp);
    character->Deathed.Subscribe(this, &GameManager::OnDeathed);
    // Wired straight to FinishGame, whose isPlay guard drops the event when no match is running.
    botGenerator->AllBotsIsDeathed.Subscribe(this, &GameManager::FinishGame);
    // Killed belongs to the class and not to one character, so it is not tied to this stage and
    // the subscription has to be taken back in OnDestroy.
    BaseCharacter::Killed.Subscribe(this, &GameManager::OnKilled);
}

void GameManager::InitializeTweens() {
    // Every stage has its own GameManager, so this runs on every stage load: recycling on,
    // safe mode on, verbose logging, capacity 700 tweens and 100 sequences.
    TweenEngine::Global().Init(true, true, true).SetCapacity(700, 100);
}

// A panel accessor may return null, and that panel's events are then left alone. Each subscription
// made here needs its counterpart in UnsubscribePanels, so a new button means a change in both.
void GameManager::SubscribePanels() {
    if (auto* menu = uiController->StartGameMenu()) {
        menu->ButtonPlayClicked.Subscribe(this, &GameManager::OnButtonPlayClick);
        menu->ButtonSkinsClicked.Subscribe(this, &GameManager::OnButtonSkinsClick);
        menu->ButtonBuyGrowthClicked.Subscribe(this, &GameManager::OnButtonBuyGrowthClick);
        menu->ButtonBuyPowerClicked.Subscribe(this, &GameManager::OnButtonBuyPowerClick);
        menu->ButtonBuySpeedClicked.Subscribe(this, &GameManager::ButtonBuySpeedClick);
        menu->NameChanged.Subscribe(this, &GameManager::OnNameChanged);
        menu->ButtonModeClicked.Subscribe(this, &GameManager::OnButtonModeClick);
        menu->ButtonDifficultyClicked.Subscribe(this, &GameManager::OnButtonDifficultyClick);
    }
    if (auto* results = uiController->GameResultMenu())
        results->ButtonNextClicked.Subscribe(this, &GameManager::OnButtonNextClick);
    if (auto* store = uiController->SkinStore()) {
        store->ButtonBuyClicked.Subscribe(this, &GameManager::OnButtonBuySkinClick);
        store->ButtonUseClicked.Subscribe(this, &GameManager::OnButtonUseSkinClick);
        store->ButtonBackClicked.Subscribe(this, &GameManager::OnButtonBackSkinClick);
    }
}

void GameManager::UnsubscribePanels() {
    if (!uiController.Exists()) return;
    if (auto* menu = uiController->StartGameMenu()) {
        menu->ButtonPlayClicked.Unsubscribe(this, &GameManager::OnButtonPlayClick);
        menu->ButtonSkinsClicked.Unsubscribe(this, &GameManager::OnButtonSkinsClick);
        menu->ButtonBuyGrowthClicked.Unsubscribe(this, &GameManager::OnButtonBuyGrowthClick);
        menu->ButtonBuyPowerClicked.Unsubscribe(this, &GameManager::OnButtonBuyPowerClick);
        menu->ButtonBuySpeedClicked.Unsubscribe(this, &GameManager::ButtonBuySpeedClick);
        menu->NameChanged.Unsubscribe(this, &GameManager::OnNameChanged);
        menu->ButtonModeClicked.Unsubscribe(this, &GameManager::OnButtonModeClick);
        menu->ButtonDifficultyClicked.Unsubscribe(this, &GameManager::OnButtonDifficultyClick);
    }
    if (auto* store = uiController->SkinStore()) {
        store->ButtonBuyClicked.Unsubscribe(this, &GameManager::OnButtonBuySkinClick);
        store->ButtonUseClicked.Unsubscribe(this, &GameManager::OnButtonUseSkinClick);
        store->ButtonBackClicked.Unsubscribe(this, &GameManager::OnButtonBackSkinClick);
    }
    if (auto* results = uiController->GameResultMenu())
        results->ButtonNextClicked.Unsubscribe(this, &GameManager::OnButtonNextClick);
}

// Undoes the subscriptions of Awake. The UI, the bot generator and the character may already be
// gone when the stage is torn down, so each is tested with Exists before its events are touched;
// Killed is static and needs no test.
void GameManager::OnDestroy() {
    UnsubscribePanels();
    BaseCharacter::Killed.Unsubscribe(this, &GameManager::OnKilled);
    if (botGenerator.Exists()) botGenerator->AllBotsIsDeathed.Unsubscribe(this, &GameManager::FinishGame);
    if (character.Exists()) {
        character->ExperienceUpdated.Unsubscribe(this, &GameManager::OnExperienceUpdated);
        character->LevelIsMax.Unsubscribe(this, &GameManager::OnLevelIsMax);
        character->LevelUpped.Unsubscribe(this, &GameManager::OnLevelUp);
        character->Deathed.Unsubscribe(this, &GameManager::OnDeathed);
    }
}

void GameManager::Start() {
    if (auto* menu = uiController->StartGameMenu()) menu->Show();
    if (auto* menu = uiController->StartGameMenu()) menu->UpdateMoney(loaderSaver->LoadTotalMoney());
    if (auto* store = uiController->SkinStore()) store->UpdateMoney(loaderSaver->LoadTotalMoney());
    // A saved name that differs from the field's text comes back through NameChanged.
    if (auto* menu = uiController->StartGameMenu()) menu->UpdateDefauldInputnameValue(loaderSaver->LoadLastName());
    ApplyMultipliers();
    character->SetSkin(storeManager->GetSkin(loaderSaver->LoadCurrentSkin()));
    if (auto* store = uiController->SkinStore()) store->SetSkinInUse(loaderSaver->LoadCurrentSkin());
    ShowSettings();
    // The factor is assigned, not multiplied in, so setting it here, on every difficulty change
    // and again at Play does not compound it.
    npcGenerator->unitHealthMultiplication = CurrentDifficulty().unitHealth;
}

// Reads back from MatchSettings, so the menu shows what is in effect whichever button changed it.
void GameManager::ShowSettings() {
    if (auto* menu = uiController->StartGameMenu()) {
        menu->UpdateModeValue(MatchSettings::ModeName(MatchSettings::Mode()));
        menu->UpdateDifficultyValue(MatchSettings::Difficulty());
    }
}

void GameManager::OnButtonModeClick() {
    // The choice is saved at once, while the rivals and the match length take it up when Play is
    // pressed.
    MatchSettings::ChooseMode(MatchSettings::NextMode(MatchSettings::Mode()), *loaderSaver);
    ShowSettings();
}

// Units the city sends from now on, before Play too, come as tough as the difficulty says.
void GameManager::OnButtonDifficultyClick() {
    MatchSettings::ChooseDifficulty(MatchSettings::NextDifficulty(MatchSettings::Difficulty()), *loaderSaver);
    ShowSettings();
    npcGenerator->unitHealthMultiplication = CurrentDifficulty().unitHealth;
}

DifficultyLevel GameManager::CurrentDifficulty() const {
    if (difficultyTable.Exists()) return difficultyTable->Find(MatchSettings::Difficulty());
    // Stands in for a table row with every factor at 1, so callers can multiply without asking
    // whether a table exists.
    DifficultyLevel asSet;
    asSet.Name = MatchSettings::Difficulty();
    return asSet;
}

// Pushes all three store multipliers in one go; afterwards each buy handler refreshes just the one
// it deals with.
void GameManager::ApplyMultipliers() {
    character->SetPowerMultiplication(storeManager->GetMultiplicationForPower());
    character->SetGrowthMultiplication(storeManager->GetMultiplicationForGrowth());
    character->SetSpeedMultiplication(storeManager->GetMultiplicationForSpeed());
}

void GameManager::Update() {
    if (!isPlay) return;
    currentTime -= Time::deltaTime();
    if (auto* menu = uiController->GameMenu()) {
        // A battle shows how many monsters are left in place of the clock, but the clock keeps
        // running underneath and can still end it.
        if (MatchSettings::Mode() == GameMode::Battle) menu->UpdateMonstersLeft(MonstersStanding());
        else
            menu->UpdateTimerValue(currentTime);
    }
    // Tested after the subtraction, so the clock is at zero or slightly below when a timeout ends
    // the match; RankedStandings relies on that sign.
    if (currentTime <= 0) FinishGame();
}

// Classic plays the difficulty's length; a battle runs to its hard limit; solo keeps the
// stage's length, so that its best scores compare whatever the difficulty.
void GameManager::OnButtonPlayClick() {
    const GameMode mode = MatchSettings::Mode();
    const DifficultyLevel difficulty = CurrentDifficulty();
    if (auto* menu = uiController->StartGameMenu()) menu->Hide();
    if (auto* menu = uiController->GameMenu()) {
        menu->Show();
        menu->ShowTimer(mode != GameMode::Battle);
    }
    // With a 60 second stage and a matchTime factor of 1.5, classic lasts 90 seconds and solo
    // stays at 60. Battle uses neither number and takes battleTimeForSecond.
    matchLength_ = mode == GameMode::Battle ? battleTimeForSecond
                   : mode == GameMode::Solo ? gameTimeForSecond
                                            : gameTimeForSecond * difficulty.matchTime;
    // The full length is kept beside the running clock so that OnKilled can turn time left into
    // time elapsed.
    currentTime = matchLength_;
    eliminations_.clear();
    // The order of these steps matters: the rivals must exist before ApplyDifficulty walks through
    // them, and they have their scaled values by the time StartBattle is called.
    if (mode != GameMode::Solo) botGenerator->Spawn();
    ApplyDifficulty(difficulty);
    if (mode == GameMode::Battle) botGenerator->StartBattle();
    if (audioManager->background.Exists()) audioManager->background->Play();
    // Raised last, so a kill or an early finish reported during the set-up is ignored.
    isPlay = true;
}

// Factors of 1 leave every value exactly as the stage set it.
void GameManager::ApplyDifficulty(const DifficultyLevel& difficulty) {
    npcGenerator->unitHealthMultiplication = difficulty.unitHealth;
    // These factors are multiplied into the bots' own fields, unlike the unit health above, so
    // this must run once for a spawned set of bots; a second run would scale them twice.
    for (const Ref<Bot>& bot : botGenerator->Bots()) {
        ExperienceAutoUpper& trickle = *bot->experienceAutoUpper;
        // The base is a whole number, so the product is rounded to the nearest one, halves away
        // from zero: 5 times 1.5 is 7.5 and becomes 8, while 1 times 0.4 drops to 0.
        trickle.baseExperiencePerSecond =
            static_cast<int>(std::lround(static_cast<float>(trickle.baseExperiencePerSecond) * difficulty.rivalTrickle));
        // The setter is called as well as the field being written, so the rate passed on matches
        // the new base.
        trickle.SetExperienceForSecond(trickle.baseExperiencePerSecond);
        bot->growth->growthMultiplication *= difficulty.rivalGrowth;
    }
}

int GameManager::MonstersStanding() const {
    // The player counts too, so a fresh battle against five bots gives 6 and a lone survivor gives
    // 1. Dead bots stay in the list, which is why each one's state is tested instead of taking the
    // list's size.
    int standing = character->IsDeathed() ? 0 : 1;
    for (const Ref<Bot>& bot : botGenerator->Bots()) standing += bot->IsDeathed() ? 0 : 1;
    return standing;
}

// The moment of the kill orders a battle's results; a second Kill of the same monster is not
// a second elimination.
void GameManager::OnKilled(BaseCharacter& victim, BaseCharacter& /*killer*/) {
    // Kills before Play or after the finish must not enter the elimination order.
    if (!isPlay) return;
    for (const auto& [eaten, time] : eliminations_)
        if (eaten.get() == &victim) return;
    // The position in the list is the elimination order, and the time stored is elapsed time: with
    // 139 seconds left of a 180 second battle it is 41.
    eliminations_.emplace_back(Ref<BaseCharacter>(&victim), matchLength_ - currentTime);
}

std::vector<PlayerResultInfo> GameManager::BuildResults() const {
    const std::vector<Ref<Bot>>& bots = botGenerator->Bots();
    std::vector<PlayerResultInfo> results;
    results.reserve(bots.size() + 1);
    results.push_back(ResultOf(*character, true));
    // Dead rivals are gone from the world, but their Refs still read their last values.
    for (const Ref<Bot>& bot : bots) results.push_back(ResultOf(*bot, false));
    return results;
}

// The same sort for plain result rows; RankedStandings runs the template on its own type.
void GameManager::SortByExperience(std::vector<PlayerResultInfo>& results) {
    BubbleSortByExperience(results, [](const PlayerResultInfo& r) { return r.Experience; });
}

// Works in two steps: everyone is sorted by experience, and then a battle that ended before its
// limit is regrouped by who is still standing.
std::vector<GameManager::Standing> GameManager::RankedStandings() const {
    const std::vector<PlayerResultInfo> rows = BuildResults();
    const std::vector<Ref<Bot>>& bots = botGenerator->Bots();
    std::vector<Standing> standings;
    standings.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Standing standing{rows[i]};
        // Rows and monsters are paired by position: row 0 is the player and row i is bots[i - 1].
        // A change to the order in BuildResults has to be matched here.
        const BaseCharacter* monster = i == 0 ? character.get() : bots[i - 1].get();
        // The index plus one becomes the order, so the first monster eaten gets 1, and 0 is left
        // to mean that it was never eaten.
        for (size_t k = 0; k < eliminations_.size(); ++k)
            if (eliminations_[k].first.get() == monster) standing = {rows[i], static_cast<int>(k) + 1, eliminations_[k].second};
        standings.push_back(standing);
    }
    BubbleSortByExperience(standings, [](const Standing& s) { return s.row.Experience; });
    // Time left on the clock means an elimination ended the battle. At zero or below experience
    // alone decides, so an eaten monster can then rank above one still standing.
    const bool byElimination = MatchSettings::Mode() == GameMode::Battle && currentTime > 0;
    if (byElimination) {
        // The partition has to be stable to keep the standing monsters in the experience order set
        // above.
        auto eaten = std::stable_partition(standings.begin(), standings.end(), [](const Standing& s) { return s.out == 0; });
        // No two monsters share an elimination number, so a plain sort is enough: 1, 3, 2 becomes
        // 3, 2, 1.
        std::sort(eaten, standings.end(), [](const Standing& a, const Standing& b) { return a.out > b.out; });
    }
    return standings;
}

std::string GameManager::EliminationNote(const Standing& standing) {
    if (standing.out == 0) return "standing";
    // The fraction is dropped before formatting, so the third monster to go, at 41.9 seconds,
    // reads "3rd out, 00:41".
    return Ordinal(standing.out) + " out, " + GameMenu::FormatTime(std::floor(standing.time));
}

void GameManager::FinishGame() {
    if (!isPlay) return;
    // Cleared before any panel or listener runs, so a call that comes back from one of them stops
    // at the guard and the reward is not paid twice.
    isPlay = false;
    if (auto* menu = uiController->GameMenu()) menu->Hide();
    auto* results = uiController->GameResultMenu();
    if (results) results->Show();

    const std::vector<Standing> standings = RankedStandings();
    // The rows are copied in the order of the standings, so each battle note later lines up with
    // its row.
    std::vector<PlayerResultInfo> rows;
    for (const Standing& standing : standings) rows.push_back(standing.row);
    // Scored before the end is announced, so that its listeners read the score.
    if (MatchSettings::Mode() == GameMode::Solo) soloResult_ = ScoreSolo();
    // The list holds at least the player's row, even in solo, so the first element can be read
    // without a check.
    if (LevelEnded.HasSubscribers()) LevelEnded.Invoke(rows[0].IsPlayer);
    if (results) ShowResults(standings, rows);

    const int reward = character->GetMoney();
    if (results) results->SetReward(reward);
    // The money is saved whether or not there is a results panel. The saturating sum holds at the
    // limit instead of wrapping round, and the panel is then given the total as read back from the
    // save.
    loaderSaver->SaveTotalMoney(Mathf::SaturatingAdd(loaderSaver->LoadTotalMoney(), reward));
    if (results) results->SetTotalMoney(loaderSaver->LoadTotalMoney());
}

void GameManager::ShowResults(const std::vector<Standing>& standings, std::vector<PlayerResultInfo>& rows) {
    // FinishGame calls this only when the results panel exists, so the pointer is used without a
    // test.
    auto* results = uiController->GameResultMenu();
    switch (MatchSettings::Mode()) {
        case GameMode::Classic: results->SetPlayers(rows); break;
        case GameMode::Battle: {
            std::vector<std::string> notes;
            for (const Standing& standing : standings) notes.push_back(EliminationNote(standing));
            results->SetBattlePlayers(rows, notes);
            break;
        }
        // Needs the result FinishGame has just stored; called any earlier, it would show the
        // values of the match before or the initial zeros.
        case GameMode::Solo: results->SetSoloScore(soloResult_.score, soloResult_.best, soloResult_.isNewBest); break;
    }
}

// The score is the match experience; the stage keeps the best one.
GameManager::SoloResult GameManager::ScoreSolo() {
    SoloResult result;
    result.score = character->GetTotalExperience();
    // The old best is read before the new one is saved, so the panel can show the score that was
    // beaten. Records are kept under the scene's name, and equalling one is not a new best: 500
    // against 500 saves nothing.
    result.best = loaderSaver->LoadSoloBest(scene().name());
    result.isNewBest = result.score > result.best;
    if (result.isNewBest) loaderSaver->SaveSoloBest(scene().name(), result.score);
    return result;
}

void GameManager::OnButtonNextClick() { levelSwitcher->GoToNextLevel(); }

// The death animation has been waited out by the time Deathed comes.
void GameManager::OnDeathed() { FinishGame(); }

void GameManager::OnExperienceUpdated(float current, float toNextLevel) {
    if (auto* menu = uiController->GameMenu()) menu->UpdateExperienceValue(current, toNextLevel);
    // Done even when there is no game menu to show the figures.
    character->SetExperienceValue(current, toNextLevel);
}

void GameManager::OnLevelIsMax() {
    if (auto* menu = uiController->GameMenu()) menu->LevelIsMax();
}

void GameManager::OnLevelUp(int newLevel) {
    // Stickmen come in the same number at every level-up, while the units depend on the table.
    // With the default of 10, reaching level 2 adds 10 stickmen and asks for 3 police cars and 12
    // policemen.
    stickmansGenerator->AddMainStickmans(addStickmansForLevel);
    const std::vector<Batch>& row = BatchForLevel(newLevel);
    for (const Batch& batch : row) npcGenerator->GenerateObjects(batch.count, batch.type);
    // Raised after the units have been asked for, and not at all for a level with an empty row, so
    // listeners hear just of levels that had units to send.
    if (!row.empty() && EscalationDelivered.HasSubscribers()) EscalationDelivered.Invoke(newLevel);
}

void GameManager::OnNameChanged(std::string newName) { UpdateCharacterName(newName); }

// Every change of the field saves at once; there is no confirm step.
void GameManager::UpdateCharacterName(const std::string& newName) {
    loaderSaver->SaveLastName(newName);
    character->SetPlayerName(newName);
}

// A purchase that does not go through still re-applies (and republishes) the multiplier.
void GameManager::OnButtonBuyPowerClick() {
    storeManager->BuyPower();
    character->SetPowerMultiplication(storeManager->GetMultiplicationForPower());
}

void GameManager::OnButtonBuyGrowthClick() {
    storeManager->BuyGrowth();
    character->SetGrowthMultiplication(storeManager->GetMultiplicationForGrowth());
}

void GameManager::ButtonBuySpeedClick() {
    storeManager->BuySpeed();
    character->SetSpeedMultiplication(storeManager->GetMultiplicationForSpeed());
}

void GameManager::OnButtonSkinsClick() {
    // The menu and the store swap places here, and OnButtonBackSkinClick swaps them back.
    if (auto* menu = uiController->StartGameMenu()) menu->Hide();
    if (auto* store = uiController->SkinStore()) store->Show();
}

void GameManager::OnButtonBackSkinClick() {
    if (auto* menu = uiController->StartGameMenu()) menu->Show();
    if (auto* store = uiController->SkinStore()) store->Hide();
}

// Buying does not put the skin on: the store panel raises its use event after a purchase.
void GameManager::OnButtonBuySkinClick(Skin skin) { storeManager->BuySkin(std::move(skin)); }

void GameManager::OnButtonUseSkinClick(Skin skin) {
    // The name is copied first because the next line moves the skin away, after which its Name can
    // no longer be relied on.
    const std::string name = skin.Name;
    character->SetSkin(std::move(skin));
    loaderSaver->SaveCurrentSkin(name);
    if (auto* store = uiController->SkinStore()) store->SetSkinInUse(name);
}

// Everything the match wires together at creation; a match ends, so it lasts a positive time.
void GameManager::Validate(const StageCheck& check) const {
    // The difficulty table is not required, since CurrentDifficulty works without it. The
    // references listed here are used without a check once the stage runs.
    check.Require("uiController", uiController);
    check.Require("character", character);
    check.Require("botGenerator", botGenerator);
    check.Require("loaderSaver", loaderSaver);
    check.Require("stickmansGenerator", stickmansGenerator);
    check.Require("npcGenerator", npcGenerator);
    check.Require("levelSwitcher", levelSwitcher);
    check.Require("storeManager", storeManager);
    check.Require("audioManager", audioManager);
}

void GameManager::Reflect(FieldBinder& f) {
    f("uiController", uiController);
    // Zero is excluded because a classic or solo match of no length would end on its first Update.
    f("gameTimeForSecond", gameTimeForSecond, Range::Above(0, kMaxMatchSeconds));
    f("character", character);
    f("botGenerator", botGenerator);
    f("loaderSaver", loaderSaver);
    f("stickmansGenerator", stickmansGenerator);
    f("npcGenerator", npcGenerator);
    // Passed to AddMainStickmans as a count, so zero is accepted but a negative number is not.
    f("addStickmansForLevel", addStickmansForLevel, Range::AtLeast(0));
    f("levelSwitcher", levelSwitcher);
    f("storeManager", storeManager);
    f("audioManager", audioManager);
    f("difficultyTable", difficultyTable);
    f("battleTimeForSecond", battleTimeForSecond);
}

}  // namespace mega
