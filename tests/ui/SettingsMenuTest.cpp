// The settings panel on the real stage: the start menu's gear opens it over the menu, each row
// saves its setting at once, the saved settings come back at the next launch, and the frame
// rate counter follows its setting.
#include "ui/SettingsMenu.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/GameSettings.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UIHitTest.hpp"
#include "support/RealAssetsStage.hpp"
#include "support/ScratchDir.hpp"
#include "ui/SettingSlider.hpp"

namespace mega {
namespace {

class SettingsMenuTest : public test::RealAssetsStage {
protected:
    void SetUp() override {
        previous_ = PersistentStore::SetCurrent(nullptr);
        UseRealAssets(1);
        Launch();
    }
    void TearDown() override {
        RealAssetsStage::TearDown();
        PersistentStore::SetCurrent(std::move(previous_));
    }
    // Starts the game as a player would: a fresh process reading the saved data from its file.
    void Launch() {
        scene.DestroyAll();
        Frames(1);
        PersistentStore::SetCurrent(nullptr);
        PersistentStore::SetCurrent(PersistentStore::Open(data_.Path().string()));
        StageLoader::LoadStage(scene, "Level 1");
        Frames(2);
        menu = scene.FindObjectOfType<SettingsMenu>();
        ASSERT_NE(menu, nullptr);
    }
    void Click(const char* name) {
        GameObject* object = scene.Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->GetComponent<Button>()->Click()) << name << " could not be clicked";
        Frames(1);
    }
    std::string Label(const char* objectName) {
        GameObject* object = scene.Find(objectName);
        return object ? object->GetComponentInChildren<Text>()->text : "(no " + std::string(objectName) + ")";
    }
    std::string VolumeLabel(const Ref<SettingSlider>& row) { return row->txt_Value->text; }

    SettingsMenu* menu = nullptr;

private:
    test::ScratchDir data_;
    std::unique_ptr<PersistentStore> previous_;
};

TEST_F(SettingsMenuTest, TheGearOpensThePanelOverTheStartMenuAndTakesItsPresses) {
    EXPECT_FALSE(menu->IsShown());
    Click("btn_Settings");
    ASSERT_TRUE(menu->IsShown());
    // A press where Play is lands on the panel, not on the menu under it.
    const Vector2 screen{1080, 1920};
    Rect play = scene.Find("btn_Play")->GetComponent<RectTransform>()->ScreenRect(screen);
    GameObject* top = UIHitTest::TopmostAt(scene, play.center(), screen);
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->name(), "btn_Play");

    Click("btn_Close");
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(scene.Find("btn_Play")->GetComponent<Button>()->IsClickable());
}

TEST_F(SettingsMenuTest, EachRowSavesAtOnceAndTheNextLaunchShowsWhatWasSaved) {
    Click("btn_Settings");
    EXPECT_EQ(VolumeLabel(menu->masterVolume), "80%");
    const char* presses[] = {"btn_MasterDown", "btn_MasterDown", "btn_MusicDown", "btn_EffectsUp",
                             "btn_Fullscreen", "btn_Vibration", "btn_FrameRate"};
    for (const char* button : presses) Click(button);
    GameSettings expected;
    expected.masterVolume = 60;
    expected.musicVolume = 90;
    expected.effectsVolume = 100;  // already at the top
    expected.fullscreen = true;
    expected.vibration = false;
    expected.showFrameRate = true;
    EXPECT_EQ(GameSettings::Load(), expected);
    EXPECT_EQ(Label("btn_Fullscreen"), "ON");

    Launch();
    EXPECT_EQ(GameSettings::Load(), expected);
    Click("btn_Settings");
    EXPECT_EQ(VolumeLabel(menu->masterVolume), "60%");
    EXPECT_EQ(VolumeLabel(menu->musicVolume), "90%");
    EXPECT_EQ(Label("btn_Fullscreen"), "ON");
    EXPECT_EQ(Label("btn_Vibration"), "OFF");
    EXPECT_EQ(Label("btn_FrameRate"), "ON");
}

TEST_F(SettingsMenuTest, AChangeMadeWithTheKeysShowsOnTheOpenPanel) {
    Click("btn_Settings");
    GameSettings s = GameSettings::Load();
    s.masterVolume = 30;  // what - does through the windowed game
    s.fullscreen = true;  // and F11
    s.Save();
    Frames(1);
    EXPECT_EQ(VolumeLabel(menu->masterVolume), "30%");
    EXPECT_EQ(Label("btn_Fullscreen"), "ON");
}

TEST_F(SettingsMenuTest, StartingAMatchUnderThePanelClosesIt) {
    Click("btn_Settings");
    Click("btn_Play");  // a script can press what a finger cannot reach
    Frames(1);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_FALSE(scene.Find("btn_Settings")->GetComponent<Button>()->IsClickable());
}

TEST_F(SettingsMenuTest, TheFrameRateCounterShowsOnlyWhileItsSettingIsOn) {
    Text* counter = scene.Find("txt_FrameRate")->GetComponent<Text>();
    Seconds(1);
    EXPECT_FALSE(counter->enabled());
    Click("btn_Settings");
    Click("btn_FrameRate");
    Seconds(1);
    EXPECT_TRUE(counter->enabled());
    EXPECT_EQ(counter->text, "50 FPS");  // frames of 0.02 s
    Click("btn_FrameRate");
    Seconds(1);
    EXPECT_FALSE(counter->enabled());
}

}  // namespace
}  // namespace mega
