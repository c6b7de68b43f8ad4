// Saved data: defaults of a fresh install, names read back byte for byte, skin flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/LoaderSaver.hpp"
#include "platform/core/Scene.hpp"
#include "platform/storage/PersistentStore.hpp"
#include "support/ScratchDir.hpp"

namespace mega {
namespace {

// Exercises LoaderSaver against a real store file in a scratch directory, mostly by writing,
// closing and reopening the file before reading back. The one LoaderSaver component lives through
// every Reopen while the current store is replaced beneath it, so it has to find the store anew at
// each call. A PersistentStore reference taken before Reopen must not be used after it.
class LoaderSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // directory.
        ASSERT_FALSE(dir.Path().empty());
        previous = PersistentStore::SetCurrent(PersistentStore::Open(dir.Path().string()));
        saves = &scene.CreateGameObject("saves").AddComponent<LoaderSaver>();
    }
    void TearDown() override { PersistentStore::SetCurrent(std::move(previous)); }
    // Closes the file and opens it again, as the next run would.
    void Reopen() {
        // Closes the old store before the same file is opened again.
        PersistentStore::SetCurrent(nullptr);
        PersistentStore::SetCurrent(PersistentStore::Open(dir.Path().string()));
    }

    test::ScratchDir dir;
    std::unique_ptr<PersistentStore> previous;
    Scene scene;
    LoaderSaver* saves = nullptr;
};

TEST_F(LoaderSaverTest, FreshInstallReadsTheDefaultsAndWritesOnlyTheSkin) {
    EXPECT_EQ(saves->LoadTotalMoney(), 0);
    EXPECT_EQ(saves->LoadLastName(), "Player");
    EXPECT_EQ(saves->LoadPowerLevel(), 1);
    EXPECT_EQ(saves->LoadGrowthLevel(), 1);
    EXPECT_EQ(saves->LoadSpeedLevel(), 1);
    EXPECT_EQ(saves->LoadCurrentSkin(), "Brontaur_D");
    Reopen();
    // Taken after Reopen, since the store that was current earlier has been destroyed.
    PersistentStore& store = PersistentStore::Current();
    EXPECT_EQ(store.GetString("CurrentSkin"), "Brontaur_D") << "written and flushed on the first read";
    // The other defaults are only handed out; reading them leaves no key behind.
    for (const char* key : {"TotalMoney", "LastName", "PowerLevel", "GrowthLevel", "SpeedLevel"})
        EXPECT_FALSE(store.HasKey(key)) << key;
}

TEST_F(LoaderSaverTest, SavedNamesReadBackExactlyAfterARestart) {
    const std::string names[] = {
        "",                              // empty stays empty, not "Player"
        "Rex",
        "  spaced  ",                    // no trimming
        "Ωμέγα",                         // 2-byte characters
        "恐竜キング",                    // 3-byte characters
        "\xF0\x9F\xA6\x96\xF0\x9F\x94\xA5",  // 4-byte characters
        "O'Brien\"; DROP TABLE kv; --",  // quotes reach the store as data
        "Player",
    };
    // All names go to the same key, and reopening each time makes the read come from the file
    // rather than from memory.
    for (const std::string& name : names) {
        saves->SaveLastName(name);
        Reopen();
        EXPECT_EQ(saves->LoadLastName(), name);
    }
}

TEST_F(LoaderSaverTest, SkinFlagsOtherThanOneReadClosedAndAreReset) {
    PersistentStore& store = PersistentStore::Current();
    struct Case {
        const char* name;
        int stored;  // -1: missing
        bool open;
    } cases[] = {{"Brontaur_Ice", -1, false}, {"Brontaur_Gold", 0, false}, {"Brontaur_Lava", 2, false},
                 {"Brontaur_Toxic", 1, true}};
    for (const Case& c : cases) {
        // The -1 row writes nothing, so its key is really missing at the first read.
        if (c.stored >= 0) store.SetInt(c.name, c.stored);
        EXPECT_EQ(saves->LoadSkinIsOpened(c.name), c.open) << c.name;
        // The fallback of -1 tells a missing key from a stored 0. Reading the flag must leave 0
        // for the missing key and turn the stored 2 into 0, while 1 stays.
        EXPECT_EQ(PersistentStore::Current().GetInt(c.name, -1), c.open ? 1 : 0) << c.name;
    }
    // The first row left this flag at 0, so this opens a skin that was closed explicitly.
    saves->OpenSkin("Brontaur_Ice");
    Reopen();
    EXPECT_TRUE(saves->LoadSkinIsOpened("Brontaur_Ice"));
}

}  // namespace
}  // namespace mega
