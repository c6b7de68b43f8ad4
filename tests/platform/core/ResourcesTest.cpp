/*
 * Runs the static Resources loader against real files in a temporary folder and checks which files
 * it takes, what it shares and what it refuses. The fixture points the loader at a new root for
 * each test and unloads everything before and after, because root and loaded assets outlive a
 * single test. Tests write their files first and then load them by paths relative to Resources/,
 * without an extension. Successful loads are compared by pointer, since repeated loads must share
 * one object. Failed ones return nothing and leave their reason in LastError().
 */
#include "platform/core/Resources.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Debug.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running at the same time out of each
        // other's folders. A folder left behind under the same name is removed below.
        root_ = fs::temp_directory_path() /
                ("mega-resources-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Resources");
        Resources::SetRoot(root_.string());
        Resources::UnloadAll();
    }
    void TearDown() override {
        Resources::UnloadAll();
        Resources::SetRoot("");
        fs::remove_all(root_);
    }
    // The path carries its extension here, unlike in the load calls. The ASSERT leaves only this
    // helper: after a failed write the test itself runs on.
    void WritePng(const std::string& path, Color color) {
        fs::create_directories((root_ / "Resources" / path).parent_path());
        ASSERT_TRUE(Texture(2, 2, color).SavePng((root_ / "Resources" / path).string()));
    }
    void WriteFile(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / "Resources" / path).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before any load.
        std::ofstream(root_ / "Resources" / path) << text;
    }

    fs::path root_;
};

TEST_F(ResourcesTest, LoadAllTexturesTakesThePngsOfOneFolderByName) {
    WritePng("Skins/Brontaur_D.png", Color::white());
    WritePng("Skins/Brontaur_B.png", Color::red());
    WritePng("Skins/Alpha.png", Color::green());
    WritePng("Skins/Deeper/Hidden.png", Color::white());
    WritePng("Other/Elsewhere.png", Color::white());
    WriteFile("Skins/notes.txt", "not a texture");

    auto textures = Resources::LoadAllTextures("Skins");
    // Five images and a text file were written, three count: the subfolder, the sibling folder and
    // the .txt are left out. They come sorted by name, not in the order written.
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0]->name, "Alpha");
    EXPECT_EQ(textures[1]->name, "Brontaur_B");
    EXPECT_EQ(textures[2]->name, "Brontaur_D");
    EXPECT_EQ(textures[1]->GetPixel(0, 0), Color::red());
    // Loading again hands out the same textures, not fresh decodes.
    EXPECT_EQ(Resources::LoadAllTextures("Skins")[1], textures[1]);
    // Loading one texture by path and loading its whole folder share the same cache.
    EXPECT_EQ(Resources::LoadTexture("Skins/Brontaur_B"), textures[1]);
}

TEST_F(ResourcesTest, MissingFolderGivesNoTexturesAndAnError) {
    LogCapture log;
    EXPECT_TRUE(Resources::LoadAllTextures("Nowhere").empty());
    EXPECT_NE(Resources::LastError().find("Nowhere"), std::string::npos);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(ResourcesTest, MaterialFileGivesOneSharedMaterial) {
    // The texture has to exist before the material is loaded, as a material naming a missing
    // texture is refused.
    WritePng("Skins/Brontaur_D.png", Color::white());
    WriteFile("BrontaursMaterial/BrontaurMaterial_Normal.json",
              R"({ "name": "BrontaurMaterial_Normal", "shaderKind": "Transparent", "color": [1, 0.5, 0.25],
                   "mainTexture": "Skins/Brontaur_D", "mainTextureScale": [2, 3] })");
    auto material = Resources::LoadMaterial("BrontaursMaterial/BrontaurMaterial_Normal");
    ASSERT_TRUE(material) << Resources::LastError();
    EXPECT_EQ(material->name, "BrontaurMaterial_Normal");
    EXPECT_EQ(material->shaderKind, ShaderKind::Transparent);
    // The file gives three colour values; the missing alpha becomes 1.
    EXPECT_EQ(material->color, (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(material->mainTextureScale, (Vector2{2, 3}));
    EXPECT_EQ(material->mainTexture, Resources::LoadTexture("Skins/Brontaur_D"));
    EXPECT_EQ(Resources::LoadMaterial("BrontaursMaterial/BrontaurMaterial_Normal"), material);

    // A skin's own copy can take another texture and colour without touching the shared one.
    auto skin = Material::Copy(*material);
    // Replaces the copy's pointer and not the pixels behind it, which the shared material still
    // uses.
    skin->mainTexture = std::make_shared<Texture>(1, 1);
    skin->color = Color::green();
    EXPECT_EQ(material->mainTexture, Resources::LoadTexture("Skins/Brontaur_D"));
    EXPECT_EQ(material->color, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(ResourcesTest, MaterialDefaultsToAnOpaqueWhiteMaterialNamedAfterItsFile) {
    // Every field may be left out; the name then comes from the last part of the path, without the
    // folder.
    WriteFile("Buildings/Default.json", "{}");
    auto material = Resources::LoadMaterial("Buildings/Default");
    ASSERT_TRUE(material) << Resources::LastError();
    EXPECT_EQ(material->name, "Default");
    EXPECT_EQ(material->shaderKind, ShaderKind::Opaque);
    EXPECT_EQ(material->color, Color::white());
    EXPECT_FALSE(material->mainTexture);
}

TEST_F(ResourcesTest, BadMaterialsAreRefusedWithTheReason) {
    WriteFile("M/BadJson.json", "{ \"name\": ");
    WriteFile("M/BadKind.json", R"({ "shaderKind": "Glass" })");
    WriteFile("M/BadColor.json", R"({ "color": [1, 0] })");
    // A missing texture refuses the whole material instead of giving one without a texture.
    WriteFile("M/NoTexture.json", R"({ "mainTexture": "Skins/Gone" })");
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {{"M/Missing", "missing file"},
                 {"M/BadJson", "not valid JSON"},
                 {"M/BadKind", "shaderKind"},
                 {"M/BadColor", "color"},
                 {"M/NoTexture", "Skins/Gone"}};
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The capture runs across all cases and its count keeps growing, so each case compares
        // with the count just before its own load.
        int logged = log.Count();
        EXPECT_FALSE(Resources::LoadMaterial(c.path));
        EXPECT_GT(log.Count(), logged);
        EXPECT_NE(Resources::LastError().find(c.path), std::string::npos) << Resources::LastError();
        EXPECT_NE(Resources::LastError().find(c.reason), std::string::npos) << Resources::LastError();
    }
    // A failed load is not remembered: fixing the file fixes the next load.
    WriteFile("M/BadKind.json", R"({ "shaderKind": "Opaque" })");
    EXPECT_TRUE(Resources::LoadMaterial("M/BadKind"));
}

TEST_F(ResourcesTest, PathsLeavingTheResourcesFolderAreRefused) {
    WritePng("Skins/Inside.png", Color::white());
    // A real file next to Resources/, reachable only by climbing out of it.
    ASSERT_TRUE(Texture(1, 1, Color::red()).SavePng((root_ / "Outside.png").string()));
    std::ofstream(root_ / "Outside.json") << "{}";
    LogCapture log;
    EXPECT_FALSE(Resources::LoadTexture("../Outside"));
    // Starts inside the folder and climbs out later: Skins/.. is back at Resources, and the second
    // .. leaves it. Checking only the start of the path would let this through.
    EXPECT_FALSE(Resources::LoadTexture("Skins/../../Outside"));
    EXPECT_FALSE(Resources::LoadTexture((root_ / "Outside").string())) << "absolute path";
    EXPECT_FALSE(Resources::LoadMaterial("../Outside"));
    // ".." is the root folder, which does hold Outside.png, so an empty result can only come from
    // the refusal.
    EXPECT_TRUE(Resources::LoadAllTextures("..").empty());
    EXPECT_NE(Resources::LastError().find("leaves the Resources folder"), std::string::npos);
    // A proper path still loads after the refusals.
    EXPECT_TRUE(Resources::LoadTexture("Skins/Inside"));
}

}  // namespace
}  // namespace mega
