#pragma once
// The skin store: browse the skins one at a time, buy a locked one, put on an open one. A preview
// monster on a stand wears the skin on show while the panel is visible; the skin's title shows,
// and the one the player wears is marked and cannot be put on again.
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "ui/UIPanel.hpp"

namespace mega {

class MeshRenderer;

class SkinStore : public UIPanel {
public:
    Event<Skin> ButtonBuyClicked;
    Event<Skin> ButtonUseClicked;
    Event<> ButtonBackClicked;

    Ref<Button> btn_Left;
    Ref<Button> btn_Right;
    Ref<Button> btn_Use;
    Ref<Button> btn_Buy;
    Ref<Text> txt_Money;
    Ref<Text> txt_Cost;
    Ref<Button> btn_Back;
    Ref<MeshRenderer> brontaurMeshRenderer;
    Ref<GameObject> standWithBrontaur;
    Ref<Text> txt_SkinName;     // may be absent
    Ref<GameObject> grp_InUse;  // the "in use" mark; may be absent
    std::vector<Skin> skins;
    int currentSkinIndex = 0;
    std::string skinInUse;      // the name of the skin the player wears

    // Replaces the list (same order and length each time) and refreshes the view; the index on
    // show stays.
    void SetSkins(std::vector<Skin> newSkins);
    void UpdateMoney(int newMoneyCount);
    // Marks the skin the player wears (its name) and refreshes the view.
    void SetSkinInUse(std::string skinName);
    // How a skin is called on screen: texture names are <Kind>_<Variant>, a one-letter variant
    // marking the plain one ("Brontaur_D" is Brontaur, "Brontaur_Gold" is Gold Brontaur).
    static std::string SkinTitle(const std::string& skinName);

    void OnShow() override;
    void OnHide() override;

    void OnButtonLeftClick();
    void OnButtonRightClick();
    void OnButtonUseClick();
    void OnButtonBuyClick();
    void OnButtonBackClick();
    void UpdateCurrentSkin();
    void CheckLeftRightButtons();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    bool HasSkinOnShow() const;
};

}  // namespace mega
