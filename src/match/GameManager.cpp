#include "match/GameManager.hpp"

#include "characters/BaseCharacter.hpp"
#include "characters/Bot.hpp"
#include "economy/LoaderSaver.hpp"
#include "economy/StoreManager.hpp"
#include "effects/AudioManager.hpp"
#include "match/LevelSwitcher.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "population/BotGenerator.hpp"
#include "population/NPCGenerator.hpp"
#include "population/StickmansGenerator.hpp"
#include "ui/GameMenu.hpp"
#include "ui/GameResultMenu.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(GameManager);

namespace {

struct Batch {
    int count;
    NPCType type;
};

// The city's answer to each level the player reaches; levels 11 to 15 share one batch.
const std::vector<Batch>& BatchForLevel(int level) {
    using T = NPCType;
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
    if (level >= 2 && level <= 10) return early[static_cast<size_t>(level - 2)];
    if (level >= 11 && level <= 15) return late;
    return none;
}

PlayerResultInfo ResultOf(const BaseCharacter& monster, bool isPlayer) {
    return {monster.GetPlayerName(), monster.GetTotalExperience(), isPlayer};
}

}  // namespace

void GameManager::Awake() {
    InitializeTweens();
    SubscribePanels();
    character->ExperienceUpdated.Subscribe(this, &GameManager::OnExperienceUpdated);
    character->LevelIsMax.Subscribe(this, &GameManager::OnLevelIsMax);
    character->LevelUpped.Subscribe(this, &GameManager::OnLevelUp);
    character->Deathed.Subscribe(this, &GameManager::OnDeathed);
    botGenerator->AllBotsIsDeathed.Subscribe(this, &GameManager::FinishGame);
}

void GameManager::InitializeTweens() {
    // Every stage has its own GameManager, so this runs on every stage load: recycling on,
    // safe mode on, verbose logging, capacity 700 tweens and 100 sequences.
    TweenEngine::Global().Init(true, true, true).SetCapacity(700, 100);
}

void GameManager::SubscribePanels() {
    if (auto* menu = uiController->StartGameMenu()) {
        menu->ButtonPlayClicked.Subscribe(this, &GameManager::OnButtonPlayClick);
        menu->ButtonSkinsClicked.Subscribe(this, &GameManager::OnButtonSkinsClick);
        menu->ButtonBuyGrowthClicked.Subscribe(this, &GameManager::OnButtonBuyGrowthClick);
        menu->ButtonBuyPowerClicked.Subscribe(this, &GameManager::OnButtonBuyPowerClick);
        menu->ButtonBuySpeedClicked.Subscribe(this, &GameManager::ButtonBuySpeedClick);
        menu->NameChanged.Subscribe(this, &GameManager::OnNameChanged);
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
    }
    if (auto* store = uiController->SkinStore()) {
        store->ButtonBuyClicked.Unsubscribe(this, &GameManager::OnButtonBuySkinClick);
        store->ButtonUseClicked.Unsubscribe(this, &GameManager::OnButtonUseSkinClick);
        store->ButtonBackClicked.Unsubscribe(this, &GameManager::OnButtonBackSkinClick);
    }
    if (auto* results = uiController->GameResultMenu())
        results->ButtonNextClicked.Unsubscribe(this, &GameManager::OnButtonNextClick);
}

void GameManager::OnDestroy() {
    UnsubscribePanels();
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
}

void GameManager::ApplyMultipliers() {
    character->SetPowerMultiplication(storeManager->GetMultiplicationForPower());
    character->SetGrowthMultiplication(storeManager->GetMultiplicationForGrowth());
    character->SetSpeedMultiplication(storeManager->GetMultiplicationForSpeed());
}

void GameManager::Update() {
    if (!isPlay) return;
    currentTime -= Time::deltaTime();
    if (auto* menu = uiController->GameMenu()) menu->UpdateTimerValue(currentTime);
    if (currentTime <= 0) FinishGame();
}

void GameManager::OnButtonPlayClick() {
    if (auto* menu = uiController->StartGameMenu()) menu->Hide();
    if (auto* menu = uiController->GameMenu()) menu->Show();
    currentTime = gameTimeForSecond;
    botGenerator->Spawn();
    if (audioManager->background.Exists()) audioManager->background->Play();
    isPlay = true;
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

void GameManager::SortByExperience(std::vector<PlayerResultInfo>& results) {
    const size_t n = results.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j + 1 < n - i; ++j)
            if (results[j].Experience < results[j + 1].Experience) std::swap(results[j], results[j + 1]);
}

void GameManager::FinishGame() {
    if (!isPlay) return;
    isPlay = false;
    if (auto* menu = uiController->GameMenu()) menu->Hide();
    auto* results = uiController->GameResultMenu();
    if (results) results->Show();

    std::vector<PlayerResultInfo> rows = BuildResults();
    SortByExperience(rows);
    if (LevelEnded.HasSubscribers()) LevelEnded.Invoke(rows[0].IsPlayer);
    if (results) results->SetPlayers(rows);

    const int reward = character->GetMoney();
    if (results) results->SetReward(reward);
    loaderSaver->SaveTotalMoney(loaderSaver->LoadTotalMoney() + reward);
    if (results) results->SetTotalMoney(loaderSaver->LoadTotalMoney());
}

void GameManager::OnButtonNextClick() { levelSwitcher->GoToNextLevel(); }

// The death animation has been waited out by the time Deathed comes.
void GameManager::OnDeathed() { FinishGame(); }

void GameManager::OnExperienceUpdated(float current, float toNextLevel) {
    if (auto* menu = uiController->GameMenu()) menu->UpdateExperienceValue(current, toNextLevel);
    character->SetExperienceValue(current, toNextLevel);
}

void GameManager::OnLevelIsMax() {
    if (auto* menu = uiController->GameMenu()) menu->LevelIsMax();
}

void GameManager::OnLevelUp(int newLevel) {
    stickmansGenerator->AddMainStickmans(addStickmansForLevel);
    for (const Batch& batch : BatchForLevel(newLevel)) npcGenerator->GenerateObjects(batch.count, batch.type);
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
    const std::string name = skin.Name;
    character->SetSkin(std::move(skin));
    loaderSaver->SaveCurrentSkin(name);
    if (auto* store = uiController->SkinStore()) store->SetSkinInUse(name);
}

void GameManager::Reflect(FieldBinder& f) {
    f("uiController", uiController);
    f("gameTimeForSecond", gameTimeForSecond);
    f("character", character);
    f("botGenerator", botGenerator);
    f("loaderSaver", loaderSaver);
    f("stickmansGenerator", stickmansGenerator);
    f("npcGenerator", npcGenerator);
    f("addStickmansForLevel", addStickmansForLevel);
    f("levelSwitcher", levelSwitcher);
    f("storeManager", storeManager);
    f("audioManager", audioManager);
}

}  // namespace mega
