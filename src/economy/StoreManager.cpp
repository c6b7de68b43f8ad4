/*
 * Sells upgrades and skins for the saved money and builds the skins from their textures. Prices
 * and multipliers are worked out from the saved levels at each call, while the list of skins is
 * held here. A purchase goes through Pay, then saves what was bought, then refreshes the menu.
 * ReadSkins rebuilds the list and hands it to the skin store; GetSkin fills an empty list by
 * itself, so it also works before Start.
 */
#include "economy/StoreManager.hpp"

#include "economy/LoaderSaver.hpp"
#include "effects/AudioManager.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Texture.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(StoreManager);

namespace {

constexpr float kBrightThreshold = 0.2f;

}  // namespace

// The saved level sets the price of the next one: with Price 100 and AddPriceForLevel 50, a player
// at level 3 pays 100 + 50 * 2 = 200.
int StoreManager::GetPowerPrice() const { return power.PriceAt(loaderSaver->LoadPowerLevel()); }
int StoreManager::GetGrowthPrice() const { return growth.PriceAt(loaderSaver->LoadGrowthLevel()); }
int StoreManager::GetSpeedPrice() const { return speed.PriceAt(loaderSaver->LoadSpeedLevel()); }

float StoreManager::GetMultiplicationForPower() const { return power.MultiplicationAt(loaderSaver->LoadPowerLevel()); }
float StoreManager::GetMultiplicationForGrowth() const { return growth.MultiplicationAt(loaderSaver->LoadGrowthLevel()); }
float StoreManager::GetMultiplicationForSpeed() const { return speed.MultiplicationAt(loaderSaver->LoadSpeedLevel()); }

// Takes the price out of the saved money if it is enough, the exact sum included; a refusal
// changes nothing. After true, the caller must save what was bought.
bool StoreManager::Pay(int price) {
    int money = loaderSaver->LoadTotalMoney();
    if (money < price) return false;
    if (audioManager.Exists()) audioManager->PlayBuySkill();
    loaderSaver->SaveTotalMoney(money - price);
    return true;
}

void StoreManager::BuyPower() {
    // The price is worked out before the level rises, so the purchase is charged at the old level.
    if (Pay(GetPowerPrice())) loaderSaver->SavePowerLevel(Mathf::SaturatingAdd(loaderSaver->LoadPowerLevel(), 1));
    UpdateUI();
}

void StoreManager::BuyGrowth() {
    if (Pay(GetGrowthPrice())) loaderSaver->SaveGrowthLevel(Mathf::SaturatingAdd(loaderSaver->LoadGrowthLevel(), 1));
    UpdateUI();
}

void StoreManager::BuySpeed() {
    if (Pay(GetSpeedPrice())) loaderSaver->SaveSpeedLevel(Mathf::SaturatingAdd(loaderSaver->LoadSpeedLevel(), 1));
    UpdateUI();
}

void StoreManager::BuySkin(Skin skin) {
    // The panel offers only locked skins, so the skin's own flag is not looked at here.
    if (Pay(skin.Cost)) loaderSaver->OpenSkin(skin.Name);
    // The open flag lives in the saved data, so the list is read again to show the skin as owned.
    ReadSkins();
    UpdateUI();
}

// Averages the pixels with at least one channel above the threshold: of (0.1, 0.1, 0.1), (0.8,
// 0.2, 0) and (0.4, 0.6, 0) the first is skipped and the result is (0.6, 0.4, 0).
Color StoreManager::BrightPixelsColor(const Texture& texture) {
    double r = 0, g = 0, b = 0;
    long bright = 0;
    for (const Color& c : texture.GetPixels()) {
        if (c.r <= kBrightThreshold && c.g <= kBrightThreshold && c.b <= kBrightThreshold) continue;
        r += c.r;
        g += c.g;
        b += c.b;
        ++bright;
    }
    // Without a bright pixel the mean would divide by zero.
    if (bright == 0) return Color::black();
    auto mean = [bright](double sum) { return static_cast<float>(sum / static_cast<double>(bright)); };
    return {mean(r), mean(g), mean(b), 1};
}

Skin StoreManager::MakeSkin(const std::shared_ptr<Texture>& texture) {
    Skin skin;
    skin.Cost = skinCost;
    // The default skin is always open and its flag is never written.
    skin.IsOpened = texture->name == kDefaultSkinName || loaderSaver->LoadSkinIsOpened(texture->name);
    auto base = Resources::LoadMaterial(kMaterialFolder + baseMaterial);
    // Each skin needs its own copy, or the texture set next would show on every skin sharing the
    // base. If the base does not load, a new material under its name stands in.
    auto copy = base ? Material::Copy(*base) : std::make_shared<Material>(baseMaterial);
    copy->mainTexture = texture;
    skin.Color = BrightPixelsColor(*texture);
    skin.Name = texture->name;
    skin.Material = copy;
    return skin;
}

void StoreManager::ReadSkins() {
    std::vector<Skin> fresh;
    for (const auto& texture : Resources::LoadAllTextures(kSkinsFolder))
        if (texture) fresh.push_back(MakeSkin(texture));
    skins = std::move(fresh);
    if (uiController.Exists())
        if (auto* skinStore = uiController->SkinStore()) skinStore->SetSkins(skins);
}

Skin StoreManager::GetSkin(const std::string& name) {
    if (skins.empty()) ReadSkins();
    for (const Skin& skin : skins)
        if (skin.Name == name) return skin;
    // An unknown name gets the first skin, and with no textures at all a default Skin without a
    // material.
    return skins.empty() ? Skin{} : skins.front();
}

void StoreManager::UpdateUI() {
    if (!uiController.Exists()) return;
    if (auto* menu = uiController->StartGameMenu()) {
        menu->UpdateGrowthPrice(GetGrowthPrice());
        menu->UpdateGrowthMultiplicationValue(GetMultiplicationForGrowth());
        menu->UpdatePowerPrice(GetPowerPrice());
        menu->UpdatePowerMultiplicationValue(GetMultiplicationForPower());
        menu->UpdateSpeedPrice(GetSpeedPrice());
        menu->UpdateSpeedMultiplicationValue(GetMultiplicationForSpeed());
        menu->UpdateMoney(loaderSaver->LoadTotalMoney());
    }
    if (auto* skinStore = uiController->SkinStore()) skinStore->UpdateMoney(loaderSaver->LoadTotalMoney());
}

void StoreManager::Start() {
    UpdateUI();
    ReadSkins();
}

// The skins are dressed in copies of the base material on the first frame: a broken file would
// only be logged then. Without a file they wear a plain material.
void StoreManager::Validate(const StageCheck& check) const {
    check.Require("loaderSaver", loaderSaver);
    const std::string path = kMaterialFolder + baseMaterial;
    if (Resources::HasMaterialFile(path) && !Resources::LoadMaterial(path))
        check.Fail("baseMaterial", "material \"" + baseMaterial + "\": " + Resources::LastError());
}

void StoreManager::Reflect(FieldBinder& f) {
    f("power", power);
    f("growth", growth);
    f("speed", speed);
    // Pay subtracts the cost, so a negative one would add money.
    f("skinCost", skinCost, Range::AtLeast(0));
    f("baseMaterial", baseMaterial);
    f("loaderSaver", loaderSaver);
    f("uiController", uiController);
    f("audioManager", audioManager);
}

}  // namespace mega
