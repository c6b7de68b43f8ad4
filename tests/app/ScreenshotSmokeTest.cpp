// The windowed game under a virtual display renders a whole, real frame in portrait and in
// landscape: the picture has the window's size, the city fills every part of it, and the UI
// anchored to the four corners shows at those corners, nothing cut off. Skipped, with a
// message, only where no Xvfb is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/Texture.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

// A camera straight above a wide patch of the city's ground with buildings and a monster, and
// a canvas with a coloured square in each corner and a button at the bottom.
const char* const kStage = R"({
  "settings": {"fixedDeltaTime": 0.02, "layers": ["Default", "Ground", "Building"]},
  "objects": [
    {"id": "camera", "name": "Main Camera", "position": [0, 40, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 200, "backgroundColor": [0.62, 0.8, 0.95, 1]}]},
    {"id": "ground", "name": "Ground", "layer": "Ground",
     "components": [{"type": "MeshRenderer", "mesh": "Ground", "size": [160, 1, 160], "castShadows": false}]},
    {"id": "b1", "name": "House", "position": [-12, 0, 8], "layer": "Building",
     "components": [{"type": "MeshRenderer", "mesh": "Building2"}]},
    {"id": "b2", "name": "Tower", "position": [14, 0, -10], "layer": "Building",
     "components": [{"type": "MeshRenderer", "mesh": "Building3"}]},
    {"id": "monster", "name": "Monster", "position": [0, 0, 0],
     "components": [{"type": "MeshRenderer", "mesh": "Monster", "size": [3, 3, 3]}]},
    {"id": "ui", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "TopLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "anchoredPosition": [0, 0], "sizeDelta": [140, 140]}, {"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [140, 140]}, {"type": "Image", "color": [0, 1, 0, 1]}]},
      {"name": "BottomLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "anchoredPosition": [0, 0], "sizeDelta": [140, 140]}, {"type": "Image", "color": [0, 0, 1, 1]}]},
      {"name": "BottomRight", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "pivot": [1, 0], "anchoredPosition": [0, 0], "sizeDelta": [140, 140]}, {"type": "Image", "color": [1, 1, 0, 1]}]},
      {"id": "play", "name": "btn_Play",
       "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                       "anchoredPosition": [0, 300], "sizeDelta": [600, 180]},
                      {"type": "Image", "color": [0.2, 0.75, 0.3, 1]}, {"type": "Button"}],
       "children": [{"id": "label", "name": "Label",
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                        {"type": "Text", "text": "PLAY", "fontSize": 90, "color": [1, 1, 1, 1]}]}]}]}
  ]
})";

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0; }

// The pixel at (x, y) from the picture's top left (a texture's rows run from the bottom).
uint32_t Rgb(const Texture& image, int x, int y) {
    const auto& px = image.data();
    size_t row = static_cast<size_t>(image.height() - 1 - y);
    size_t i = (row * static_cast<size_t>(image.width()) + static_cast<size_t>(x)) * 4;
    return static_cast<uint32_t>(px[i]) << 16 | static_cast<uint32_t>(px[i + 1]) << 8 | px[i + 2];
}

// Distinct colours over a grid of samples in [x0, x1) x [y0, y1).
size_t Colours(const Texture& image, int x0, int y0, int x1, int y1) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; y += 7)
        for (int x = x0; x < x1; x += 7) colours.insert(Rgb(image, x, y));
    return colours.size();
}

class ScreenshotSmokeTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "Xvfb (xvfb-run) is not installed: scripts/setup-deps installs it";
        dir_ = fs::temp_directory_path() /
               ("megastomp-shot-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().first));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "assets" / "stages");
        std::ofstream(dir_ / "assets" / "stages" / "Corner.json") << kStage;
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_P(ScreenshotSmokeTest, AWholeFrameOfTheWindowsShapeWithTheCornersInPlace) {
    const auto [width, height] = GetParam();
    fs::path shot = dir_ / "shot.png";
    // Under the sanitizer build, the system's D-Bus and GL driver keep a few allocations to exit
    // (the driver is unloaded by then, so they cannot be told apart by a suppression): leaks are
    // checked in every headless run instead. Other builds ignore the variable.
    std::string command = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ") +
                          "xvfb-run -a -s \"-screen 0 1280x1280x24\" \"" + MEGASTOMP_BINARY +
                          "\" --assets \"" + (dir_ / "assets").string() + "\" --data-dir \"" + (dir_ / "data").string() +
                          "\" --stage Corner --window " + std::to_string(width) + "x" + std::to_string(height) +
                          " --frames 20 --screenshot \"" + shot.string() + "\" > \"" + (dir_ / "log.txt").string() +
                          "\" 2>&1";
    int code = std::system(command.c_str());
    std::ifstream log(dir_ / "log.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_EQ(code, 0) << "the windowed game failed under Xvfb:\n" << text;
    std::string error;
    auto image = Texture::LoadFile(shot.string(), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width(), width);
    ASSERT_EQ(image->height(), height);

    // Every quarter holds the city (many greens, roofs), none is a blank or cleared band.
    int w = width, h = height;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
            EXPECT_GE(Colours(*image, qx * w / 2, qy * h / 2, (qx + 1) * w / 2, (qy + 1) * h / 2), 6u)
                << "quarter " << qx << "," << qy << " is blank: the frame is cut or empty";
    // The corner squares are 140 reference units: at least 50 pixels in either shape.
    const int in = 20;
    EXPECT_EQ(Rgb(*image, in, in), 0xff0000u) << "top left";
    EXPECT_EQ(Rgb(*image, w - 1 - in, in), 0x00ff00u) << "top right";
    EXPECT_EQ(Rgb(*image, in, h - 1 - in), 0x0000ffu) << "bottom left";
    EXPECT_EQ(Rgb(*image, w - 1 - in, h - 1 - in), 0xffff00u) << "bottom right";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenshotSmokeTest, ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}),
                         [](const auto& info) { return info.param.first < info.param.second ? "Portrait" : "Landscape"; });

}  // namespace
}  // namespace mega
