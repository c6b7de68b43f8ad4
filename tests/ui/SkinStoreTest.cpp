// The skin store panel: browsing without wrap-around, the arrows, the locked/open view, the skin
// worn, titles, buy then use, and the preview stand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/Skin.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Scene.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "ui/SkinStore.hpp"

namespace mega {
namespace {

// Drives a SkinStore panel built by hand in a Scene, pressing its buttons and reading back the
// index, widget visibility, texts, material and events. The fixture wires the references between
// BeginLoad and EndLoad, then subscribes recorders to the three panel events, so a test starts
// with a wired panel and an empty log. Tests hand over a list through SetSkins, move with the
// arrows, and check the widgets or the recorded strings. A skin's material carries the skin's own
// name, so the renderer tells which skin is on the stand.
Skin MakeSkin(const std::string& name, bool open, int cost = 500) {
    Skin skin;
    skin.Name = name;
    skin.IsOpened = open;
    skin.Cost = cost;
    skin.Material = std::make_shared<Material>(name);
    return skin;
}

class SkinStoreTest : public ::testing::Test {
protected:
    SkinStoreTest() {
        scene.BeginLoad();  // fields are set before Awake, as a stage load does
        auto& root = scene.CreateGameObject("skins");
        store = &root.AddComponent<SkinStore>();
        store->canvas = RefTo(&root.AddComponent<Canvas>());
        for (auto* b : {&store->btn_Left, &store->btn_Right, &store->btn_Use, &store->btn_Buy, &store->btn_Back})
            *b = RefTo(&scene.CreateGameObject("button", &root).AddComponent<Button>());
        store->txt_Money = RefTo(&scene.CreateGameObject("money", &root).AddComponent<Text>());
        store->txt_Cost = RefTo(&scene.CreateGameObject("cost", &root).AddComponent<Text>());
        store->txt_SkinName = RefTo(&scene.CreateGameObject("title", &root).AddComponent<Text>());
        store->grp_InUse = RefTo(&scene.CreateGameObject("inUse", &root));
        // A root object of its own, not a child of the panel, so only the store's reference ties
        // its visibility to the panel.
        auto& stand = scene.CreateGameObject("stand");
        store->standWithBrontaur = RefTo(&stand);
        store->brontaurMeshRenderer = RefTo(&scene.CreateGameObject("brontaur", &stand).AddComponent<MeshRenderer>());
        scene.EndLoad();
        store->ButtonBuyClicked.Subscribe([this](Skin s) { events.push_back("buy " + Describe(s)); });
        store->ButtonUseClicked.Subscribe([this](Skin s) { events.push_back("use " + Describe(s)); });
        store->ButtonBackClicked.Subscribe([this] { events.push_back("back"); });
    }
    // The open flag is part of the record, so a request made with the locked copy can be told from
    // a use of the refreshed, opened one.
    static std::string Describe(const Skin& s) { return s.Name + (s.IsOpened ? " open" : " locked"); }
    // Left then right, with "-" for an arrow that takes no press: "-R" is the first of several
    // skins, "L-" the last, "--" a list of one.
    std::string Arrows() const {
        return std::string(store->btn_Left->interactable ? "L" : "-") + (store->btn_Right->interactable ? "R" : "-");
    }
    bool Visible(Component& c) const { return c.gameObject().activeSelf(); }

    Scene scene;
    SkinStore* store = nullptr;
    std::vector<std::string> events;
};

TEST_F(SkinStoreTest, BrowsingStopsAtBothEndsAndTheArrowsFollow) {
    store->SetSkins({MakeSkin("A", true), MakeSkin("B", false), MakeSkin("C", false)});
    EXPECT_EQ(Arrows(), "-R");
    EXPECT_FALSE(store->btn_Left->Click()) << "a non-interactable arrow takes no press";

    std::vector<std::string> seen;
    // Three presses for two steps: index 0 goes to 1, then 2, and the third press meets a disabled
    // arrow, so the same "2L-" is recorded twice.
    for (int i = 0; i < 3; ++i) {
        store->btn_Right->Click();
        seen.push_back(std::to_string(store->currentSkinIndex) + Arrows());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1LR", "2L-", "2L-"}));
    EXPECT_TRUE(Visible(*store->btn_Left) && Visible(*store->btn_Right)) << "arrows stay visible";

    // Called from code past the end, the index still stays inside the list.
    store->OnButtonRightClick();
    EXPECT_EQ(store->currentSkinIndex, 2);
    // From 2 the calls give 1, 0 and again 0; the third would show a wrap to 2 or a fall to -1.
    store->OnButtonLeftClick();
    store->OnButtonLeftClick();
    store->OnButtonLeftClick();
    EXPECT_EQ(store->currentSkinIndex, 0);
    EXPECT_EQ(Arrows(), "-R");

    store->SetSkins({MakeSkin("Only", true)});
    EXPECT_EQ(Arrows(), "--");
}

TEST_F(SkinStoreTest, LockedSkinsOfferBuyAndTheirCostOpenOnesOfferUse) {
    store->SetSkins({MakeSkin("Open", true), MakeSkin("Locked", false, 500), MakeSkin("Cheap", false, 0)});
    EXPECT_TRUE(Visible(*store->btn_Use));
    EXPECT_FALSE(Visible(*store->btn_Buy));
    EXPECT_FALSE(Visible(*store->txt_Cost));
    EXPECT_EQ(store->brontaurMeshRenderer->GetMaterial()->name, "Open");

    store->btn_Right->Click();
    EXPECT_FALSE(Visible(*store->btn_Use));
    EXPECT_TRUE(Visible(*store->btn_Buy));
    EXPECT_TRUE(Visible(*store->txt_Cost));
    EXPECT_EQ(store->txt_Cost->text, "$ 500");
    EXPECT_EQ(store->brontaurMeshRenderer->GetMaterial()->name, "Locked");

    // A locked skin with cost 0 still gets a written price and not an empty text.
    store->btn_Right->Click();
    EXPECT_EQ(store->txt_Cost->text, "$ 0");

    // The balance is written as given: no clamp at zero, and no "$ " in front as the cost has.
    store->UpdateMoney(-20);
    EXPECT_EQ(store->txt_Money->text, "-20");
}

TEST_F(SkinStoreTest, TheSkinWornIsMarkedAndCannotBePutOnAgain) {
    store->SetSkins({MakeSkin("Brontaur_D", true), MakeSkin("Brontaur_Gold", true), MakeSkin("Brontaur_Ice", false)});
    // Index 0 is already on view, so this call has to refresh the title, button and mark itself,
    // without another SetSkins or arrow press.
    store->SetSkinInUse("Brontaur_D");
    EXPECT_EQ(store->txt_SkinName->text, "Brontaur");
    EXPECT_TRUE(Visible(*store->btn_Use)) << "the Use button stays, greyed";
    EXPECT_FALSE(store->btn_Use->interactable);
    EXPECT_TRUE(store->grp_InUse->activeSelf());

    store->btn_Right->Click();
    // The part after the underscore moves to the front, so "Brontaur_Gold" reads "Gold Brontaur";
    // the "D" of the first skin was dropped instead.
    EXPECT_EQ(store->txt_SkinName->text, "Gold Brontaur");
    EXPECT_TRUE(store->btn_Use->interactable);
    EXPECT_FALSE(store->grp_InUse->activeSelf());
    store->SetSkinInUse("Brontaur_Gold");  // what the match controller does after Use
    EXPECT_FALSE(store->btn_Use->interactable);
    EXPECT_TRUE(store->grp_InUse->activeSelf());

    store->btn_Right->Click();  // a locked skin is never in use
    EXPECT_EQ(store->txt_SkinName->text, "Ice Brontaur");
    EXPECT_FALSE(store->grp_InUse->activeSelf());
    // A title is rearranged only with text on both sides of the underscore; with none, or with one
    // side empty, the name comes back unchanged.
    for (const char* odd : {"Plain", "_Lead", "Trail_"}) EXPECT_EQ(SkinStore::SkinTitle(odd), odd);
}

TEST_F(SkinStoreTest, APurchaseThatOpensTheSkinPutsItOnAtOnce) {
    std::vector<Skin> skins{MakeSkin("A", true), MakeSkin("B", false)};
    store->SetSkins(skins);
    store->btn_Right->Click();
    // Captured by reference below, so one handler refuses the first press and grants the second.
    bool enoughMoney = false;
    // The store answers a purchase attempt with a fresh list, opened or not.
    store->ButtonBuyClicked.Subscribe([&](Skin bought) {
        // Copied from `skins`, where B stays locked, so each answer depends on enoughMoney alone
        // and not on an earlier press.
        std::vector<Skin> fresh = skins;
        fresh[1].IsOpened = enoughMoney;
        EXPECT_FALSE(bought.IsOpened);
        store->SetSkins(fresh);
    });

    store->btn_Buy->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"buy B locked"})) << "too little money: only the request";
    EXPECT_TRUE(Visible(*store->btn_Buy));

    events.clear();
    enoughMoney = true;
    // One press makes the whole chain: the request goes out with B locked, the handler's SetSkins
    // brings B open, and the store raises the use event without a press on Use.
    store->btn_Buy->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"buy B locked", "use B open"}));
    EXPECT_TRUE(Visible(*store->btn_Use));
    EXPECT_FALSE(Visible(*store->btn_Buy));

    events.clear();
    store->btn_Use->Click();
    store->btn_Back->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"use B open", "back"}));
}

TEST_F(SkinStoreTest, TheStandShowsWithThePanelAndTheIndexSurvivesRefreshAndReopen) {
    store->SetSkins({MakeSkin("A", true), MakeSkin("B", true)});
    store->btn_Right->Click();
    store->Hide();
    EXPECT_FALSE(store->standWithBrontaur->activeSelf());
    EXPECT_FALSE(store->IsShown());

    // The list changes while the panel is hidden, and B goes from open to locked. Index 1 must be
    // kept, yet the view must come from the new list, so Buy shows where Use would have been.
    store->SetSkins({MakeSkin("A", true), MakeSkin("B", false)});
    store->Show();
    EXPECT_TRUE(store->standWithBrontaur->activeSelf());
    EXPECT_TRUE(store->IsShown());
    EXPECT_EQ(store->currentSkinIndex, 1);
    EXPECT_TRUE(Visible(*store->btn_Buy)) << "the refreshed list decides the view";
}

TEST_F(SkinStoreTest, DestroyingThePanelRemovesTheButtonsListeners) {
    // Taken before the destroy, because the store's own fields cannot be read afterwards. Only the
    // store component goes; the buttons live on child objects and can still be inspected.
    Ref<Button> left = store->btn_Left, buy = store->btn_Buy;
    scene.Destroy(*store);
    // Gives the destroy a frame to take effect before the listeners are checked.
    scene.Tick(1 / 60.f);
    EXPECT_FALSE(left->onClick.HasSubscribers());
    EXPECT_FALSE(buy->onClick.HasSubscribers());
}

}  // namespace
}  // namespace mega
