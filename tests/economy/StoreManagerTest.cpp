// The store: prices and multipliers from saved levels, purchases, skins built from textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/LoaderSaver.hpp"
#include "economy/StoreManager.hpp"
#include "effects/AudioManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Texture.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "ui/SkinStore.hpp"
#include "ui/StartGameMenu.hpp"
#include "ui/UIController.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

// A throw-away assets folder with skin textures and the base material.
class ScratchAssets {
public:
    // mkdtemp replaces the X's inside the string's own buffer, so root_ is taken from pattern
    // after the call. The base material written here has no texture, which lets a test check that
    // building skins leaves it that way.
    ScratchAssets() {
        std::string pattern = (fs::temp_directory_path() / "megastomp-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
        fs::create_directories(root_ / "Resources" / "Skins");
        fs::create_directories(root_ / "Resources" / "BrontaursMaterial");
        std::ofstream(root_ / "Resources" / "BrontaursMaterial" / "BrontaurMaterial_Normal.json")
            << R"({ "name": "BrontaurMaterial_Normal", "color": [1, 1, 1, 1] })";
    }
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    ~ScratchAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The file name without its extension becomes the skin's name.
    void AddSkin(const std::string& name, const Texture& texture) const {
        ASSERT_TRUE(texture.SavePng((root_ / "Resources" / "Skins" / (name + ".png")).string()));
    }
    std::string Root() const { return root_.string(); }

private:
    fs::path root_;
};

Texture Filled(int w, int h, Color c) { return Texture(w, h, c); }

// Runs a StoreManager on an in-memory database and three tiny textures, linked to real menu
// objects so that tests can read the label texts. Tests pick skins by index and count on the name
// order: 0 is Brontaur_D, 1 is Brontaur_Red and 2 is Brontaur_Zebra.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousStore = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
        Texture plain = Filled(4, 4, {0.5f, 0.5f, 0.5f, 1});
        assets.AddSkin("Brontaur_D", plain);
        // One red pixel among 15 black ones: the skin colour comes out as full red only if the
        // black ones are left out of the mean.
        Texture red = Filled(4, 4, Color::black());
        red.SetPixel(2, 1, Color::red());
        assets.AddSkin("Brontaur_Red", red);
        // Two bright and two dim pixels. The expected mean of the bright ones is red (0.4 + 0.8) /
        // 2 = 0.6, green (0.6 + 0.2) / 2 = 0.4 and blue (0.8 + 0) / 2 = 0.4.
        Texture mixed(2, 2, Color::black());
        mixed.SetPixel(0, 0, {0.4f, 0.6f, 0.8f, 0});  // bright, and alpha does not matter
        mixed.SetPixel(1, 0, {0.8f, 0.2f, 0.0f, 1});  // bright
        mixed.SetPixel(0, 1, {0.19f, 0.19f, 0.19f, 1});  // dim: no channel above 0.2
        assets.AddSkin("Brontaur_Zebra", mixed);
        // Cached assets from another root must go before this scratch folder becomes the root.
        Resources::UnloadAll();
        Resources::SetRoot(assets.Root());
        // The play log is shared by all audio sources, so it is emptied for BuySounds to count
        // from zero.
        AudioSource::ClearPlayLog();
        Build();
    }
    void TearDown() override {
        Resources::UnloadAll();
        Resources::SetRoot("");
        PersistentStore::SetCurrent(std::move(previousStore));
    }

    // Gives every component a GameObject of its own, so each label or button can be shown, hidden
    // and read separately.
    template <class T>
    Ref<T> Make(const std::string& name, GameObject* parent = nullptr) {
        return RefTo(&scene.CreateGameObject(name, parent).AddComponent<T>());
    }

    // Creates and links all objects between BeginLoad and EndLoad, and runs no frame. A test can
    // therefore still change the saved data before the first Tick.
    void Build() {
        scene.BeginLoad();
        loaderSaver = Make<LoaderSaver>("saves");
        audio = Make<AudioManager>("audio");
        audio->buySkill = Make<AudioSource>("buy");
        audio->buySkill->clip = "buy_skill";

        auto& ui = scene.CreateGameObject("ui");
        ui.AddComponent<Canvas>();
        auto controller = RefTo(&ui.AddComponent<UIController>());
        menu = Make<StartGameMenu>("start", &ui);
        // Walks over the addresses of the menu's label fields and fills each with a separate Text.
        for (auto* t : {&menu->txt_PowerMultiplicationValue, &menu->txt_PowerPrice, &menu->txt_SpeedMultiplicationValue,
                        &menu->txt_SpeedPrice, &menu->txt_GrowthMultiplicationValue, &menu->txt_GrowthPrice,
                        &menu->txt_Money})
            *t = Make<Text>("label", &menu->gameObject());
        skinStore = Make<SkinStore>("skins", &ui);
        for (auto* b : {&skinStore->btn_Left, &skinStore->btn_Right, &skinStore->btn_Use, &skinStore->btn_Buy,
                        &skinStore->btn_Back})
            *b = Make<Button>("button", &skinStore->gameObject());
        skinStore->txt_Money = Make<Text>("money", &skinStore->gameObject());
        skinStore->txt_Cost = Make<Text>("cost", &skinStore->gameObject());
        controller->startGameMenu = menu;
        controller->skinStore = skinStore;

        store = Make<StoreManager>("store");
        // The values are the price at level 1, the price added per level and the multiplier added
        // per level. The three upgrades use different numbers, so a mix-up between them shows in
        // the results.
        store->power = {100, 50, 0.25f};
        store->growth = {80, 20, 0.1f};
        store->speed = {120, 30, 0.5f};
        store->loaderSaver = loaderSaver;
        store->uiController = controller;
        store->audioManager = audio;
        scene.EndLoad();
    }

    PersistentStore& Saved() { return PersistentStore::Current(); }
    // Counts plays of any source; the buy sound is the only one the fixture sets up.
    long BuySounds() const { return AudioSource::PlayCount(); }

    ScratchAssets assets;
    std::unique_ptr<PersistentStore> previousStore;
    Scene scene;
    Ref<LoaderSaver> loaderSaver;
    Ref<AudioManager> audio;
    Ref<StartGameMenu> menu;
    Ref<SkinStore> skinStore;
    Ref<StoreManager> store;
};

TEST_F(StoreTest, PricesAndMultipliersFollowTheSavedLevels) {
    // Fresh install: base prices, multiplier 1.
    EXPECT_EQ(store->GetPowerPrice(), 100);
    EXPECT_EQ(store->GetGrowthPrice(), 80);
    EXPECT_EQ(store->GetSpeedPrice(), 120);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForPower(), 1);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForGrowth(), 1);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForSpeed(), 1);

    // Saved level 3, read at the next call with nothing cached.
    Saved().SetInt("PowerLevel", 3);
    Saved().SetInt("GrowthLevel", 3);
    Saved().SetInt("SpeedLevel", 3);
    // Level 3 is two steps above the first: 100 + 2 * 50 = 200 for power, 80 + 2 * 20 = 120 for
    // growth and 120 + 2 * 30 = 180 for speed. The multipliers start at 1 and grow the same way,
    // so power gives 1 + 2 * 0.25 = 1.5.
    EXPECT_EQ(store->GetPowerPrice(), 200);
    EXPECT_EQ(store->GetGrowthPrice(), 120);
    EXPECT_EQ(store->GetSpeedPrice(), 180);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForPower(), 1.5f);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForGrowth(), 1.2f);
    EXPECT_FLOAT_EQ(store->GetMultiplicationForSpeed(), 2.f);
}

TEST_F(StoreTest, MoneyExactlyEqualToThePriceBuysOneLevel) {
    Saved().SetInt("TotalMoney", 100);
    store->BuyPower();
    // The fallback of -1 sets a saved balance of 0 apart from a missing key.
    EXPECT_EQ(Saved().GetInt("TotalMoney", -1), 0);
    EXPECT_EQ(Saved().GetInt("PowerLevel", -1), 2);
    EXPECT_EQ(BuySounds(), 1);
    // The menu shows the next price, the new multiplier and the money left.
    EXPECT_EQ(menu->txt_PowerPrice->text, "150");
    // Multipliers are shown with two decimals.
    EXPECT_EQ(menu->txt_PowerMultiplicationValue->text, "x1.25");
    EXPECT_EQ(menu->txt_Money->text, "0");
    EXPECT_EQ(skinStore->txt_Money->text, "0");
}

TEST_F(StoreTest, EachUpgradeBuysOnlyItsOwnLevel) {
    Saved().SetInt("TotalMoney", 1000);
    store->BuyGrowth();
    store->BuySpeed();
    store->BuySpeed();
    EXPECT_EQ(Saved().GetInt("GrowthLevel", -1), 2);
    EXPECT_EQ(Saved().GetInt("SpeedLevel", -1), 3);
    EXPECT_FALSE(Saved().HasKey("PowerLevel"));
    // The second speed level costs 150, since the first purchase already raised the price by 30.
    // That leaves 650.
    EXPECT_EQ(Saved().GetInt("TotalMoney", -1), 1000 - 80 - 120 - 150);
    EXPECT_EQ(menu->txt_SpeedPrice->text, "180");
    EXPECT_EQ(menu->txt_GrowthMultiplicationValue->text, "x1.10");
}

TEST_F(StoreTest, TooLittleMoneyBuysNothingButRefreshesTheTexts) {
    Saved().SetInt("TotalMoney", 99);
    store->BuyPower();
    EXPECT_EQ(Saved().GetInt("TotalMoney", -1), 99);
    // A refused purchase must not even store the starting level.
    EXPECT_FALSE(Saved().HasKey("PowerLevel"));
    EXPECT_EQ(BuySounds(), 0);
    EXPECT_EQ(menu->txt_PowerPrice->text, "100");
    EXPECT_EQ(menu->txt_PowerMultiplicationValue->text, "x1.00");
    // The balance was saved after the scene was built, so this text can only come from the refused
    // purchase itself.
    EXPECT_EQ(menu->txt_Money->text, "99");
}

TEST_F(StoreTest, ReadSkinsBuildsOneSkinPerTextureWithItsOwnMaterialAndBrightColour) {
    store->ReadSkins();
    ASSERT_EQ(store->skins.size(), 3u);
    const Skin& plain = store->skins[0];
    const Skin& red = store->skins[1];
    const Skin& zebra = store->skins[2];
    EXPECT_EQ(plain.Name, "Brontaur_D");
    EXPECT_EQ(red.Name, "Brontaur_Red");
    // An exact match: had the 15 black pixels counted, red would be 1/16.
    EXPECT_EQ(red.Color, (Color{1, 0, 0, 1}));
    // The tolerance leaves room for colours stored as bytes in the texture file.
    EXPECT_NEAR(zebra.Color.r, (0.4f + 0.8f) / 2, 0.01f);
    EXPECT_NEAR(zebra.Color.g, (0.6f + 0.2f) / 2, 0.01f);
    EXPECT_NEAR(zebra.Color.b, 0.4f, 0.01f);
    // The result is opaque although one of the averaged pixels has alpha 0.
    EXPECT_EQ(zebra.Color.a, 1);

    for (const Skin& s : store->skins) {
        EXPECT_EQ(s.Cost, 500);
        // These two checks are fatal because the next line dereferences both.
        ASSERT_TRUE(s.Material);
        ASSERT_TRUE(s.Material->mainTexture);
        EXPECT_EQ(s.Material->mainTexture->name, s.Name);
    }
    auto base = Resources::LoadMaterial("BrontaursMaterial/BrontaurMaterial_Normal");
    // Compares identity, not content: a shared material would give every skin the texture assigned
    // last.
    EXPECT_NE(red.Material, zebra.Material);
    EXPECT_NE(red.Material, base);
    EXPECT_FALSE(base->mainTexture) << "the base material stays untouched";

    // Every rebuild makes new copies.
    auto before = red.Material;
    store->ReadSkins();
    // Indexes the list again, because the references taken above point into the list that was just
    // rebuilt.
    EXPECT_NE(store->skins[1].Material, before);
}

TEST(BrightPixelsColorTest, OnlyChannelsStrictlyAboveTheThresholdMakeAPixelBright) {
    // Textures hold bytes: 51 is exactly 0.2, 52 the first value above it.
    auto byte = [](int b) { return static_cast<float>(b) / 255.f; };
    // The rows sit on both sides of the limit: 51 in all channels is still dim, a single 52 is
    // enough, alpha 0 does not matter, and one channel exactly at 51 among lower ones stays dim.
    struct Case {
        int r, g, b, a;
        bool bright;
    } cases[] = {{51, 51, 51, 255, false}, {52, 0, 0, 255, true}, {0, 0, 230, 0, true}, {25, 51, 12, 255, false}};
    for (const Case& c : cases) {
        Texture texture(2, 1, Color::black());
        // This pixel is bright in every row, so the mean always has something to average and shows
        // whether the second pixel was counted.
        texture.SetPixel(0, 0, {byte(153), byte(102), byte(51), 1});
        texture.SetPixel(1, 0, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
        const Color first = texture.GetPixel(0, 0), second = texture.GetPixel(1, 0);
        // The boundary rows mean something only if the texture gives back exactly the byte that
        // was put in.
        ASSERT_EQ(second.r, byte(c.r));
        // For 52, 0, 0 both pixels count, so red is (153 + 52) / 2 = 102.5 in byte units. For 51,
        // 51, 51 only the first counts and red stays 153.
        const Color expected = c.bright ? Color{(first.r + second.r) / 2, (first.g + second.g) / 2, (first.b + second.b) / 2, 1}
                                        : Color{first.r, first.g, first.b, 1};
        const Color mean = StoreManager::BrightPixelsColor(texture);
        EXPECT_NEAR(mean.r, expected.r, 1e-6f) << c.r;
        EXPECT_NEAR(mean.g, expected.g, 1e-6f) << c.r;
        EXPECT_NEAR(mean.b, expected.b, 1e-6f) << c.r;
        EXPECT_EQ(mean.a, 1);
    }
}

TEST_F(StoreTest, TheDefaultSkinIsAlwaysOpenAndItsFlagIsNeverWritten) {
    store->ReadSkins();
    EXPECT_TRUE(store->skins[0].IsOpened);
    EXPECT_FALSE(Saved().HasKey("Brontaur_D"));
    // The other skins' flags are written as closed on their first read.
    EXPECT_FALSE(store->skins[1].IsOpened);
    EXPECT_EQ(Saved().GetInt("Brontaur_Red", -1), 0);

    // A stored 0 must neither close the default skin nor be overwritten.
    Saved().SetInt("Brontaur_D", 0);
    Saved().SetInt("Brontaur_Zebra", 1);
    // IsOpened is filled in by ReadSkins, so a changed flag shows only after another read.
    store->ReadSkins();
    EXPECT_TRUE(store->skins[0].IsOpened);
    EXPECT_EQ(Saved().GetInt("Brontaur_D", -1), 0);
    EXPECT_TRUE(store->skins[2].IsOpened);
}

TEST_F(StoreTest, GetSkinReadsTheSkinsWhenNeededAndFallsBackToTheFirst) {
    EXPECT_TRUE(store->skins.empty());
    // The list is still empty here, so GetSkin has to build it before it can search.
    EXPECT_EQ(store->GetSkin("Brontaur_Zebra").Name, "Brontaur_Zebra");
    EXPECT_EQ(store->skins.size(), 3u);
    // An unknown name yields the first skin rather than an error.
    EXPECT_EQ(store->GetSkin("NoSuchSkin").Name, "Brontaur_D");
}

TEST_F(StoreTest, FirstFrameFillsTheMenusAndTheSkinStore) {
    Saved().SetInt("TotalMoney", 777);
    Saved().SetInt("SpeedLevel", 2);
    // Money and level were saved after the scene was built, so this frame has to read them from
    // the store. Speed level 2 gives 120 + 30 = 150 and 1 + 0.5 = 1.5.
    scene.Tick(1 / 60.f);
    EXPECT_EQ(menu->txt_SpeedPrice->text, "150");
    EXPECT_EQ(menu->txt_SpeedMultiplicationValue->text, "x1.50");
    EXPECT_EQ(menu->txt_Money->text, "777");
    EXPECT_EQ(skinStore->txt_Money->text, "777");
    EXPECT_EQ(skinStore->skins.size(), 3u);
}

// The skin store wired to the store the way the match controller wires them.
class SkinPurchaseTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Records the event before calling BuySkin, because a successful purchase raises the use
        // event in turn and the list must keep that order. The skin arrives by value, so it shows
        // the state at the click.
        skinStore->ButtonBuyClicked.Subscribe([this](Skin s) {
            events.push_back("buy " + s.Name + (s.IsOpened ? " open" : " locked"));
            store->BuySkin(s);
        });
        skinStore->ButtonUseClicked.Subscribe([this](Skin s) {
            events.push_back("use " + s.Name + (s.IsOpened ? " open" : " locked"));
        });
        // The skin store gets its skins in this frame; only then can the right button move from
        // the first skin to the second.
        scene.Tick(1 / 60.f);
        skinStore->btn_Right->Click();  // Brontaur_Red, locked
    }
    std::vector<std::string> events;
};

TEST_F(SkinPurchaseTest, EnoughMoneyBuysThenPutsTheSkinOn) {
    // Saved after the frame in SetUp, so the purchase must read the balance at the moment of the
    // click.
    Saved().SetInt("TotalMoney", 500);
    ASSERT_TRUE(skinStore->btn_Buy->gameObject().activeSelf());
    EXPECT_TRUE(skinStore->btn_Buy->Click());
    // One click gives both events. The second carries the skin as already open, so it was read
    // again after the purchase.
    EXPECT_EQ(events, (std::vector<std::string>{"buy Brontaur_Red locked", "use Brontaur_Red open"}));
    EXPECT_EQ(Saved().GetInt("TotalMoney", -1), 0);
    EXPECT_EQ(Saved().GetInt("Brontaur_Red", -1), 1);
    EXPECT_EQ(BuySounds(), 1);
    // The refreshed view offers Use now, and the money labels follow.
    EXPECT_TRUE(skinStore->btn_Use->gameObject().activeSelf());
    EXPECT_FALSE(skinStore->btn_Buy->gameObject().activeSelf());
    EXPECT_EQ(skinStore->txt_Money->text, "0");
    EXPECT_EQ(menu->txt_Money->text, "0");
}

TEST_F(SkinPurchaseTest, TooLittleMoneyOnlyAsks) {
    // One short of the cost of 500.
    Saved().SetInt("TotalMoney", 499);
    EXPECT_TRUE(skinStore->btn_Buy->Click());
    EXPECT_EQ(events, (std::vector<std::string>{"buy Brontaur_Red locked"}));
    EXPECT_EQ(Saved().GetInt("TotalMoney", -1), 499);
    // The flag is 0 rather than missing, because reading the skins has already stored it as
    // closed.
    EXPECT_EQ(Saved().GetInt("Brontaur_Red", -1), 0);
    EXPECT_EQ(BuySounds(), 0);
    EXPECT_TRUE(skinStore->btn_Buy->gameObject().activeSelf());
    EXPECT_EQ(skinStore->txt_Cost->text, "$ 500");
}

}  // namespace
}  // namespace mega
