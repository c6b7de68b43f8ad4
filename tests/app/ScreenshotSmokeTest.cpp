// The windowed game under a virtual display: a small stage renders to a PNG of the phone's size
// holding a real picture. Skipped when no X server can be made (no xvfb-run, no display).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/Texture.hpp"

namespace mega {
namespace {

namespace fs = std::filesystem;

// A street corner: ground, two buildings, a monster, a camera and a canvas with a button.
const char* const kStage = R"({
  "settings": {"fixedDeltaTime": 0.02, "layers": ["Default", "Ground", "Building"]},
  "objects": [
    {"id": "camera", "name": "Main Camera", "position": [0, 12, -12], "rotation": [45, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 55, "backgroundColor": [0.62, 0.8, 0.95, 1]}]},
    {"id": "ground", "name": "Ground", "layer": "Ground",
     "components": [{"type": "MeshRenderer", "mesh": "Ground", "size": [60, 1, 60], "castShadows": false}]},
    {"id": "b1", "name": "House", "position": [-6, 0, 4], "layer": "Building",
     "components": [{"type": "MeshRenderer", "mesh": "Building2"}]},
    {"id": "b2", "name": "Tower", "position": [7, 0, 6], "layer": "Building",
     "components": [{"type": "MeshRenderer", "mesh": "Building3"}]},
    {"id": "monster", "name": "Monster", "position": [0, 0, 0],
     "components": [{"type": "MeshRenderer", "mesh": "Monster", "size": [1.5, 1.5, 1.5]}]},
    {"id": "ui", "name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [{"id": "play", "name": "btn_Play",
       "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                       "anchoredPosition": [0, 300], "sizeDelta": [600, 180]},
                      {"type": "Image", "color": [0.2, 0.75, 0.3, 1]}, {"type": "Button"}],
       "children": [{"id": "label", "name": "Label",
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                        {"type": "Text", "text": "PLAY", "fontSize": 90, "color": [1, 1, 1, 1]}]}]}]}
  ]
})";

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(ScreenshotSmokeTest, TheWindowedGameSavesAPictureOfThePhonesSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed; the windowed smoke test needs a virtual display";
    fs::path dir = fs::temp_directory_path() / ("megastomp-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "stages");
    std::ofstream(dir / "assets" / "stages" / "Corner.json") << kStage;
    fs::path shot = dir / "shot.png";
    std::string command = std::string("xvfb-run -a -s \"-screen 0 1280x720x24\" \"") + MEGASTOMP_BINARY +
                          "\" --assets \"" + (dir / "assets").string() + "\" --data-dir \"" + (dir / "data").string() +
                          "\" --stage Corner --frames 20 --screenshot \"" + shot.string() + "\" > \"" +
                          (dir / "log.txt").string() + "\" 2>&1";
    int code = std::system(command.c_str());
    if (code != 0 && !fs::exists(shot)) {
        std::ifstream log(dir / "log.txt");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        if (text.find("cannot open a window") != std::string::npos || text.find("xvfb-run: error") != std::string::npos)
            GTEST_SKIP() << "no virtual display could be made: " << text;
        FAIL() << "the game failed (" << code << "):\n" << text;
    }
    std::string error;
    auto image = Texture::LoadFile(shot.string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width(), 720);
    EXPECT_EQ(image->height(), 1280);
    // A real frame: sky, ground, buildings and the button make many colours, never one.
    std::set<uint32_t> colours;
    const auto& px = image->data();
    for (size_t i = 0; i + 3 < px.size() && colours.size() < 64; i += 4 * 97)
        colours.insert(static_cast<uint32_t>(px[i]) << 16 | static_cast<uint32_t>(px[i + 1]) << 8 | px[i + 2]);
    EXPECT_GE(colours.size(), 16u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mega
