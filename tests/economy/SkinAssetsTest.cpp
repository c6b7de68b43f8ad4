// The committed skin textures and base material, read the way the store reads them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "economy/LoaderSaver.hpp"
#include "economy/StoreManager.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Texture.hpp"
#include "platform/storage/PersistentStore.hpp"

namespace mega {
namespace {

// Builds the skins from the real assets folder, so a bad or missing texture fails here. The store
// runs on an empty in-memory database, which makes every skin flag read as on a fresh install.
// ReadSkins needs both the asset root and the linked LoaderSaver, so these are set up before it is
// called.
TEST(SkinAssetsTest, EveryCommittedSkinBuildsWithItsOwnMaterialAndABrightColour) {
    auto previousStore = PersistentStore::SetCurrent(PersistentStore::OpenInMemory());
    // Drops whatever was loaded under another root before the root changes.
    Resources::UnloadAll();
    Resources::SetRoot(MEGASTOMP_ASSETS_DIR);
    ASSERT_TRUE(Resources::LoadMaterial("BrontaursMaterial/BrontaurMaterial_Normal")) << Resources::LastError();

    Scene scene;
    auto& store = scene.CreateGameObject("store").AddComponent<StoreManager>();
    store.loaderSaver = RefTo(&scene.CreateGameObject("saves").AddComponent<LoaderSaver>());
    store.ReadSkins();

    ASSERT_GE(store.skins.size(), 6u) << "the default skin and at least five more";
    std::set<std::string> names;
    for (const Skin& skin : store.skins) {
        names.insert(skin.Name);
        // With no saved flags, only the default skin is open.
        EXPECT_EQ(skin.IsOpened, skin.Name == "Brontaur_D") << skin.Name;
        // Stops here on a missing material or texture, since the lines below dereference both.
        ASSERT_TRUE(skin.Material && skin.Material->mainTexture) << skin.Name;
        EXPECT_EQ(skin.Material->mainTexture->name, skin.Name);
        // A texture without bright pixels would have no colour to tint the rings with.
        int bright = 0;
        // Adds one for each pixel with at least one channel above 0.2; alpha plays no part.
        for (const Color& p : skin.Material->mainTexture->GetPixels()) bright += p.r > 0.2f || p.g > 0.2f || p.b > 0.2f;
        EXPECT_GT(bright, 0) << skin.Name;
        EXPECT_NE(skin.Color, Color::black()) << skin.Name;
        EXPECT_EQ(skin.Color.a, 1);
    }
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(names.size(), store.skins.size()) << "skin names are unique";
    EXPECT_EQ(store.GetSkin("Brontaur_D").Name, "Brontaur_D");

    Resources::UnloadAll();
    Resources::SetRoot("");
    PersistentStore::SetCurrent(std::move(previousStore));
}

}  // namespace
}  // namespace mega
