// The windowed game's keys and the saved settings are one: F11 saves fullscreen, - and + save
// the master volume, and what the panel saved reaches the keys, the sound and the rumble.
// No window or sound device is opened: both take the settings all the same.
#include "app/SettingsApplier.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "platform/ui/WindowInput.hpp"
#include "platform/window/Haptics.hpp"
#include "platform/window/Window.hpp"

namespace mega {
namespace {

class SettingsApplierTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = PersistentStore::SetCurrent(PersistentStore::OpenInMemory()); }
    void TearDown() override {
        Haptics::SetEnabled(true);
        PersistentStore::SetCurrent(std::move(previous_));
    }
    void Press(Key key) {
        WindowEvent e;
        e.type = WindowEvent::Type::KeyDown;
        e.key = key;
        input.Handle(e, nullptr, {1080, 1920});
    }
    void Frame(SettingsApplier& applier) { applier.Apply(window, input, audio); }

    Window window;
    WindowInput input;
    AudioDevice audio{""};

private:
    std::unique_ptr<PersistentStore> previous_;
};

TEST_F(SettingsApplierTest, TheKeysChangeTheSavedSettings) {
    SettingsApplier applier;
    Frame(applier);
    Press(Key::F11);
    Frame(applier);
    EXPECT_TRUE(GameSettings::Load().fullscreen);
    Press(Key::VolumeUp);
    Press(Key::VolumeUp);
    Frame(applier);
    EXPECT_EQ(GameSettings::Load().masterVolume, 100);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1.f);
    Press(Key::VolumeDown);
    Frame(applier);
    EXPECT_EQ(GameSettings::Load().masterVolume, 90);
}

TEST_F(SettingsApplierTest, WhatThePanelSavedReachesTheKeysTheSoundAndTheRumble) {
    SettingsApplier applier;
    Frame(applier);
    EXPECT_FLOAT_EQ(input.volume(), 0.8f) << "the saved default";
    GameSettings s;
    s.masterVolume = 30;
    s.vibration = false;
    s.Save();
    Frame(applier);
    EXPECT_FLOAT_EQ(input.volume(), 0.3f) << "- and + go on from the saved volume";
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.3f);
    EXPECT_FALSE(Haptics::enabled());
    Frame(applier);
    EXPECT_EQ(GameSettings::Load().masterVolume, 30) << "applying a setting is no key press";
}

}  // namespace
}  // namespace mega
