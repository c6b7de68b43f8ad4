// The sound device coming and going: none at start, pulled out while music plays, plugged back
// in. SDL's dummy driver stands in for a sound card, and a driver that does not exist for none.
#include "platform/audio/AudioDevice.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Debug.hpp"

namespace mega {
namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    AudioDeviceTest() {
        music.clip = "audio/music_loop.wav";
        music.loop = true;
        music.music = true;
        kick.clip = "audio/kick_1.wav";
    }
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
    static void UseDriver(const char* name) { ::setenv("SDL_AUDIODRIVER", name, 1); }

    AudioSource music, kick;
};

TEST_F(AudioDeviceTest, WithoutADeviceTheGamePlaysSilentAndPicksOneUpWhenItAppears) {
    UseDriver("no-such-driver");
    LogCapture log;
    AudioDevice device(MEGASTOMP_ASSETS_DIR);
    std::string error;
    EXPECT_FALSE(device.Open(&error));
    EXPECT_FALSE(error.empty());
    device.Play(kick);
    EXPECT_FALSE(device.IsPlaying(kick));
    device.OnDeviceRemoved();  // nothing open: nothing to lose, nothing said
    EXPECT_EQ(log.Count(), 0);

    UseDriver("dummy");
    device.OnDeviceAdded();
    ASSERT_TRUE(device.isOpen());
    device.Play(music);
    EXPECT_TRUE(device.IsPlaying(music));
}

TEST_F(AudioDeviceTest, ALostDeviceSilencesTheGameWithOneWarningAndTheMusicComesBackWithTheNext) {
    UseDriver("dummy");
    AudioDevice device(MEGASTOMP_ASSETS_DIR);
    std::string error;
    ASSERT_TRUE(device.Open(&error)) << error;
    device.Play(music);
    device.Play(kick);
    ASSERT_TRUE(device.IsPlaying(music));

    LogCapture log;
    device.OnDeviceRemoved();
    device.OnDeviceRemoved();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(log.Count(), 1) << log.Text();
    EXPECT_FALSE(device.IsPlaying(music));
    device.Play(kick);  // the game goes on playing sounds into nothing
    device.SetMusicVolume(0.5f);

    device.OnDeviceAdded();
    ASSERT_TRUE(device.isOpen());
    EXPECT_TRUE(device.IsPlaying(music)) << "the looping music starts again";
    EXPECT_FALSE(device.IsPlaying(kick)) << "a one-shot sound is not replayed late";
}

TEST_F(AudioDeviceTest, MusicStoppedWhileNoDeviceStaysStopped) {
    UseDriver("dummy");
    AudioDevice device(MEGASTOMP_ASSETS_DIR);
    ASSERT_TRUE(device.Open(nullptr));
    device.Play(music);
    LogCapture quiet;
    device.OnDeviceRemoved();
    device.Stop(music);  // the match ended while the device was gone
    device.OnDeviceAdded();
    EXPECT_FALSE(device.IsPlaying(music));
}

}  // namespace
}  // namespace mega
