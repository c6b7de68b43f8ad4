#pragma once
// Sells the three upgrades and the player's skins for saved money. Upgrade levels and money live
// in saved data and are read at every call; the only state kept here is the skins array, rebuilt
// from the skin textures.
#include <memory>
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "economy/StoreItem.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class LoaderSaver;
class UIController;
class AudioManager;
class Texture;

class StoreManager : public Component {
public:
    static constexpr const char* kSkinsFolder = "Skins";
    static constexpr const char* kMaterialFolder = "BrontaursMaterial/";
    static constexpr const char* kDefaultSkinName = "Brontaur_D";

    StoreItem power;
    StoreItem growth;
    StoreItem speed;
    int skinCost = 500;
    std::string baseMaterial = "BrontaurMaterial_Normal";
    Ref<LoaderSaver> loaderSaver;
    Ref<UIController> uiController;
    Ref<AudioManager> audioManager;
    std::vector<Skin> skins;

    int GetPowerPrice() const;
    int GetGrowthPrice() const;
    int GetSpeedPrice() const;
    float GetMultiplicationForPower() const;
    float GetMultiplicationForGrowth() const;
    float GetMultiplicationForSpeed() const;

    void BuyPower();
    void BuyGrowth();
    void BuySpeed();
    void BuySkin(Skin skin);

    void ReadSkins();
    // The first skin of that name, else the first skin; reads the skins first if needed.
    Skin GetSkin(const std::string& name);
    void UpdateUI();

    // Mean colour of the pixels with a channel above 0.2 (alpha 1); black when none is bright.
    static Color BrightPixelsColor(const Texture& texture);

    void Start() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

private:
    // Takes the price from the saved money when there is enough; says whether it did.
    bool Pay(int price);
    Skin MakeSkin(const std::shared_ptr<Texture>& texture);
};

}  // namespace mega
