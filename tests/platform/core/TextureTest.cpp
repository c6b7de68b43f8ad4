/*
 * Checks that textures keep their pixels in memory and through PNG files, and that materials copy
 * their settings but share the texture. Channels are stored as bytes, so colours written as floats
 * read back as steps of 1/255, and the expected values are written that way. The tests that touch
 * files run in a folder of their own, made before each test and deleted after it; the others need
 * no setup.
 */
#include "platform/core/Texture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Material.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The name joins the process id and the test's name, so tests running side by side do not
        // share a folder.
        dir_ = fs::temp_directory_path() /
               ("mega-texture-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder with the same name, so it is emptied
        // first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& file) const { return (dir_ / file).string(); }

    fs::path dir_;
};

using TextureFiles = TempDir;

TEST_F(TextureFiles, PngRoundTripKeepsEveryPixel) {
    // Red and alpha change with x and green with y, so a flipped or swapped image would not match.
    Texture t(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) t.SetPixel(x, y, {x / 2.f, y * 1.f, 0.2f, (x + 1) / 4.f});
    ASSERT_TRUE(t.SavePng(Path("skin.png")));
    std::string error;
    auto loaded = Texture::LoadFile(Path("skin.png"), &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->name, "skin");
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->height(), 2);
    // Compares the stored bytes, so no tolerance is needed.
    EXPECT_EQ(loaded->data(), t.data());
    // At (2, 1) blue is 0.2 * 255 = 51 and alpha is 3/4 * 255 = 191.25, stored as 191.
    EXPECT_EQ(loaded->GetPixel(2, 1), (Color{1, 1, 51 / 255.f, 191 / 255.f}));
}

TEST_F(TextureFiles, FailuresSayWhichFile) {
    std::string error;
    EXPECT_FALSE(Texture::LoadFile(Path("missing.png"), &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    std::ofstream(Path("junk.png")) << "not an image";
    EXPECT_FALSE(Texture::LoadFile(Path("junk.png"), &error));
    // An image of size 0 has nothing to write, so saving reports failure.
    EXPECT_FALSE(Texture(0, 0).SavePng(Path("empty.png"), &error));
    // Saving does not create missing folders.
    EXPECT_FALSE(Texture(2, 2).SavePng(Path("no/such/dir/a.png"), &error));
}

TEST(Texture, PixelsReadBackAsUnitFloatsRowByRowFromTheBottom) {
    Texture t(2, 2, Color::black());
    t.SetPixel(1, 0, {1, 0, 0, 1});
    t.SetPixel(0, 1, {0, 0, 1, 0.5f});
    // The index is y * width + x: pixel (1, 0) lands at 1 and (0, 1) at 2. An alpha of 0.5 is
    // 127.5 in bytes and rounds up to 128.
    std::vector<Color> pixels = t.GetPixels();
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], Color::black());
    EXPECT_EQ(pixels[1], Color::red());
    EXPECT_EQ(pixels[2], (Color{0, 0, 1, 128 / 255.f}));
    // Out of range values clamp, and reads outside the image clamp to its edge.
    t.SetPixel(1, 1, {2, -1, 0.5f, 1});
    // On this 2 by 2 image (5, 9) clamps to (1, 1), the pixel just set, whose red 2 and green -1
    // were clamped to 1 and 0.
    EXPECT_EQ(t.GetPixel(5, 9), (Color{1, 0, 128 / 255.f, 1}));
}

TEST(Texture, SettersRaiseTheRevisionAndCheckSizes) {
    Texture t(2, 1);
    uint64_t r = t.revision;
    t.SetPixel(0, 0, Color::white());
    EXPECT_GT(t.revision, r);
    r = t.revision;
    // One colour for two pixels is refused, and the revision stays as it was.
    EXPECT_FALSE(t.SetPixels({Color::white()}));
    EXPECT_EQ(t.revision, r);
    EXPECT_TRUE(t.SetPixels({Color::red(), Color::green()}));
    EXPECT_EQ(t.GetPixel(1, 0), Color::green());
    EXPECT_GT(t.revision, r);
    t.Resize(4, 4, Color::white());
    // 4 * 4 pixels of 4 bytes each.
    EXPECT_EQ(t.data().size(), 64u);
    EXPECT_EQ(t.GetPixel(3, 3), Color::white());
}

TEST(Material, CopiesAreIndependentButShareTheTexture) {
    Material base("BrontaurMaterial_Normal");
    base.color = {0.2f, 0.4f, 0.6f, 1};
    base.mainTexture = std::make_shared<Texture>(1, 1);
    auto copy = Material::Copy(base);
    ASSERT_NE(copy.get(), &base);
    EXPECT_EQ(copy->name, base.name);
    EXPECT_EQ(copy->color, base.color);
    EXPECT_EQ(copy->mainTexture, base.mainTexture);
    copy->color = Color::red();
    copy->shaderKind = ShaderKind::Transparent;
    // This swaps the copy's pointer and leaves the shared texture alone, so base still has its 1
    // by 1 image.
    copy->mainTexture = std::make_shared<Texture>(2, 2);
    EXPECT_EQ(base.color, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(base.shaderKind, ShaderKind::Opaque);
    EXPECT_EQ(base.mainTexture->width(), 1);

    Material other;
    other.CopyFrom(*copy);
    EXPECT_EQ(other.color, Color::red());
    EXPECT_EQ(other.shaderKind, ShaderKind::Transparent);
    EXPECT_EQ(other.mainTexture, copy->mainTexture);
}

}  // namespace
}  // namespace mega
