// A picture's words show and hide with the picture.
#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "ui/PictureCaption.hpp"

namespace mega {
namespace {

// Banner and label are separate objects; PictureCaption holds references to the image and the text
// and carries the enabled state from one to the other.
TEST(PictureCaptionTest, TheCaptionFollowsThePicturesImage) {
    Scene scene;
    GameObject& banner = scene.CreateGameObject("img_Win");
    GameObject& words = scene.CreateGameObject("Label", &banner);
    scene.BeginLoad();
    auto& picture = banner.AddComponent<Image>();
    auto& caption = words.AddComponent<Text>();
    auto& link = banner.AddComponent<PictureCaption>();
    link.picture = RefTo(&picture);
    link.caption = RefTo(&caption);
    scene.EndLoad();
    // The sequence covers hiding, showing and hiding again, and the caption is read after one tick
    // each time.
    for (bool shown : {false, true, false}) {
        picture.SetEnabled(shown);
        scene.Tick(0.02f);
        EXPECT_EQ(caption.enabled(), shown);
    }
}

}  // namespace
}  // namespace mega
