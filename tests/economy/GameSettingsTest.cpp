// The player's settings in the saved-data store: defaults, a second launch, damaged values.
#include "economy/GameSettings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/storage/PersistentStore.hpp"
#include "support/ScratchDir.hpp"

namespace mega {
namespace {

// Each test runs on its own store file in a scratch directory, swapped in as the current store and
// swapped out again afterwards. GameSettings reads and writes through that current store, so the
// tests can damage single keys or reopen the file between a Save and a Load. A test that
// relaunches must fetch the store again, because the old one is gone by then.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { previous = PersistentStore::SetCurrent(PersistentStore::Open(dir.Path().string())); }
    void TearDown() override { PersistentStore::SetCurrent(std::move(previous)); }
    // Closes the file and opens it again, as the next launch would.
    void Relaunch() {
        // Dropping the current store first closes the file. In a single call, Open would run while
        // the old store still held it.
        PersistentStore::SetCurrent(nullptr);
        PersistentStore::SetCurrent(PersistentStore::Open(dir.Path().string()));
    }
    // Looked up at each call, so it stays valid across Relaunch.
    static PersistentStore& Store() { return PersistentStore::Current(); }

    test::ScratchDir dir;
    std::unique_ptr<PersistentStore> previous;
};

TEST_F(GameSettingsTest, AFreshInstallReadsTheDefaultsAndWritesNothing) {
    GameSettings s = GameSettings::Load();
    // Comparing with a default-built object alone would still pass if a default changed in the
    // struct, so the values are also spelled out below.
    EXPECT_EQ(s, GameSettings{});
    EXPECT_EQ(s.masterVolume, 80);
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.effectsVolume, 100);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.vibration);
    EXPECT_FALSE(s.showFrameRate);
    // Load must not store the defaults it hands out.
    EXPECT_TRUE(Store().Entries().empty());
}

TEST_F(GameSettingsTest, SavedSettingsAreThereAtTheNextLaunchUnderTheirOwnKeys) {
    // Every field gets a value other than its default, for example 30 instead of 80 for the master
    // volume. A field that Save or Load skipped would come back as the default and break the
    // comparison.
    GameSettings s;
    s.masterVolume = 30;
    s.musicVolume = 0;
    s.effectsVolume = 60;
    s.fullscreen = true;
    s.vibration = false;
    s.showFrameRate = true;
    s.Save();
    Store().SetInt("TotalMoney", 1500);
    Store().Flush();

    Relaunch();
    EXPECT_EQ(GameSettings::Load(), s);
    EXPECT_EQ(Store().GetInt(GameSettings::KeyMasterVolume), 30);
    EXPECT_EQ(Store().GetInt(GameSettings::KeyFullscreen), 1);
    EXPECT_EQ(Store().GetInt(GameSettings::KeyVibration), 0);
    EXPECT_EQ(Store().GetInt("TotalMoney"), 1500) << "progress and settings live side by side";
}

TEST_F(GameSettingsTest, ValuesOutOfRangeOrOfTheWrongKindReadAsSensibleOnes) {
    struct Case {
        const char* what;
        void (*write)(PersistentStore&);
        int master;
        bool fullscreen;
    };
    // Each row damages one key and expects the other setting at its default. Numbers out of range
    // go to the nearer end (250 to 100, -20 to 0), while a value of the wrong kind gives the
    // default, 80.
    const Case cases[] = {
        {"a volume above the top", [](PersistentStore& p) { p.SetInt(GameSettings::KeyMasterVolume, 250); }, 100, false},
        {"a negative volume", [](PersistentStore& p) { p.SetInt(GameSettings::KeyMasterVolume, -20); }, 0, false},
        {"a string for a volume", [](PersistentStore& p) { p.SetString(GameSettings::KeyMasterVolume, "loud"); }, 80, false},
        {"any other number is on", [](PersistentStore& p) { p.SetInt(GameSettings::KeyFullscreen, 7); }, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from an empty store, so no damage carries over from the row before.
        Store().DeleteAll();
        c.write(Store());
        GameSettings s = GameSettings::Load();
        EXPECT_EQ(s.masterVolume, c.master);
        EXPECT_EQ(s.fullscreen, c.fullscreen);
    }
}

}  // namespace
}  // namespace mega
