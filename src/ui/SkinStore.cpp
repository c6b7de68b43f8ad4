/*
 * Shows one skin out of a list, picked by currentSkinIndex, and turns presses into events that
 * carry that skin. The store decides nothing about money or ownership: subscribers do, and report
 * back through SetSkins, SetSkinInUse and UpdateMoney. The first two redraw the view through
 * UpdateCurrentSkin. Changes to the index or the list must also be followed by
 * CheckLeftRightButtons, which keeps the arrows in step.
 */
#include "ui/SkinStore.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/geometry/MeshRenderer.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SkinStore);

namespace {

// Switches the button's whole game object, unlike SetInteractable, which leaves the button in
// view.
void SetVisible(const Ref<Button>& button, bool visible) {
    if (button.Exists()) button->gameObject().SetActive(visible);
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button.Exists()) button->interactable = interactable;
}

}  // namespace

void SkinStore::Awake() {
    if (btn_Left.Exists()) btn_Left->onClick.Subscribe(this, &SkinStore::OnButtonLeftClick);
    if (btn_Right.Exists()) btn_Right->onClick.Subscribe(this, &SkinStore::OnButtonRightClick);
    if (btn_Use.Exists()) btn_Use->onClick.Subscribe(this, &SkinStore::OnButtonUseClick);
    if (btn_Buy.Exists()) btn_Buy->onClick.Subscribe(this, &SkinStore::OnButtonBuyClick);
    if (btn_Back.Exists()) btn_Back->onClick.Subscribe(this, &SkinStore::OnButtonBackClick);
}

void SkinStore::OnDestroy() {
    if (btn_Left.Exists()) btn_Left->onClick.Clear();
    if (btn_Right.Exists()) btn_Right->onClick.Clear();
    if (btn_Use.Exists()) btn_Use->onClick.Clear();
    if (btn_Buy.Exists()) btn_Buy->onClick.Clear();
}

void SkinStore::SetSkins(std::vector<Skin> newSkins) {
    skins = std::move(newSkins);
    // With an empty list this returns early and leaves the previous skin's picture and texts in
    // place; only the arrows are updated.
    UpdateCurrentSkin();
    CheckLeftRightButtons();
}

void SkinStore::UpdateMoney(int newMoneyCount) {
    if (txt_Money.Exists()) txt_Money->SetText(std::to_string(newMoneyCount));
}

void SkinStore::SetSkinInUse(std::string skinName) {
    skinInUse = std::move(skinName);
    UpdateCurrentSkin();
}

std::string SkinStore::SkinTitle(const std::string& skinName) {
    // The last underscore splits the name, so "A_B_Gold" becomes "Gold A_B". A name with no
    // underscore, or whose last one is its first or final character, is returned unchanged.
    size_t cut = skinName.rfind('_');
    if (cut == std::string::npos || cut == 0 || cut + 1 >= skinName.size()) return skinName;
    std::string kind = skinName.substr(0, cut), variant = skinName.substr(cut + 1);
    return variant.size() == 1 ? kind : variant + " " + kind;
}

bool SkinStore::HasSkinOnShow() const {
    // Guards every read of skins[currentSkinIndex]: the list starts empty, and the index is a
    // public, reflected field that can be set from outside.
    return currentSkinIndex >= 0 && currentSkinIndex < static_cast<int>(skins.size());
}

void SkinStore::UpdateCurrentSkin() {
    if (!HasSkinOnShow()) return;
    const Skin& skin = skins[currentSkinIndex];
    if (brontaurMeshRenderer.Exists()) brontaurMeshRenderer->SetMaterial(skin.Material);
    // Use and Buy exclude each other: an open skin offers only Use, a locked one only Buy and its
    // cost.
    SetVisible(btn_Use, skin.IsOpened);
    SetVisible(btn_Buy, !skin.IsOpened);
    if (txt_Cost.Exists()) {
        txt_Cost->gameObject().SetActive(!skin.IsOpened);
        if (!skin.IsOpened) txt_Cost->SetText("$ " + std::to_string(skin.Cost));
    }
    if (txt_SkinName.Exists()) txt_SkinName->SetText(SkinTitle(skin.Name));
    // The skin worn already: Use stays in view, greyed, under the mark.
    bool inUse = skin.IsOpened && skin.Name == skinInUse;
    // The worn skin is matched by name rather than by index, so the mark survives a replaced list.
    // A locked skin is never marked, even if its name matches.
    SetInteractable(btn_Use, !inUse);
    if (grp_InUse.Exists()) grp_InUse->SetActive(inUse);
}

void SkinStore::CheckLeftRightButtons() {
    SetInteractable(btn_Left, currentSkinIndex > 0);
    // The cast matters for an empty list: unsigned 0 - 1 would wrap to a huge number and enable
    // the arrow, while here 0 < -1 is false.
    SetInteractable(btn_Right, currentSkinIndex < static_cast<int>(skins.size()) - 1);
}

// The arrows' interactability keeps presses inside the list; a call from code past either end
// stays on the end skin rather than wrapping or leaving the list.
void SkinStore::OnButtonLeftClick() {
    if (currentSkinIndex > 0) currentSkinIndex -= 1;
    UpdateCurrentSkin();
    CheckLeftRightButtons();
}

void SkinStore::OnButtonRightClick() {
    if (currentSkinIndex < static_cast<int>(skins.size()) - 1) currentSkinIndex += 1;
    UpdateCurrentSkin();
    CheckLeftRightButtons();
}

void SkinStore::OnButtonUseClick() {
    if (HasSkinOnShow() && ButtonUseClicked.HasSubscribers()) ButtonUseClicked.Invoke(skins[currentSkinIndex]);
}

void SkinStore::OnButtonBuyClick() {
    if (!HasSkinOnShow()) return;
    if (ButtonBuyClicked.HasSubscribers()) ButtonBuyClicked.Invoke(skins[currentSkinIndex]);
    // The purchase has run to its end and may have handed over a fresh list: a skin that is
    // open now goes on at once.
    if (!HasSkinOnShow()) return;
    // Taken from the list again, since the entry read before the purchase may be out of date. It
    // is a copy, so it stays valid if a Use subscriber replaces the list. After a refused purchase
    // IsOpened is still false and nothing more happens.
    Skin skin = skins[currentSkinIndex];
    if (skin.IsOpened && ButtonUseClicked.HasSubscribers()) ButtonUseClicked.Invoke(skin);
}

void SkinStore::OnButtonBackClick() {
    if (ButtonBackClicked.HasSubscribers()) ButtonBackClicked.Invoke();
}

void SkinStore::OnShow() {
    // Show calls this before it enables the canvas, so the stand is already active when the panel
    // appears.
    if (standWithBrontaur.Exists()) standWithBrontaur->SetActive(true);
}

void SkinStore::OnHide() {
    if (standWithBrontaur.Exists()) standWithBrontaur->SetActive(false);
}

void SkinStore::Reflect(FieldBinder& f) {
    // Binds the base class's canvas; without it Show and Hide would have nothing to switch.
    UIPanel::Reflect(f);
    f("btn_Left", btn_Left);
    f("btn_Right", btn_Right);
    f("btn_Use", btn_Use);
    f("btn_Buy", btn_Buy);
    f("txt_Money", txt_Money);
    f("txt_Cost", txt_Cost);
    f("btn_Back", btn_Back);
    f("brontaurMeshRenderer", brontaurMeshRenderer);
    f("standWithBrontaur", standWithBrontaur);
    f("txt_SkinName", txt_SkinName);
    f("grp_InUse", grp_InUse);
    f("currentSkinIndex", currentSkinIndex);
}

}  // namespace mega
