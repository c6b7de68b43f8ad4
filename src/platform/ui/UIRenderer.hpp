#pragma once
// Draws the retained UI model with Dear ImGui draw lists and a TrueType font: world-space
// canvases (name tags, floating numbers, hp bars) facing the camera, laid out by
// WorldCanvasLayout, the off-screen indicator arrows, the screen-space canvases with button
// states, the on-screen joystick and the pause overlay. The world's overlays are left out while
// a full-screen panel shows. The draw data is rendered by our own small GL program. Needs a
// current GL context.
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/ShaderProgram.hpp"
#include "platform/ui/RectTransform.hpp"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace mega {

class Scene;
class Camera;
class GameObject;
class WindowInput;
class Button;

class UIRenderer {
public:
    UIRenderer() = default;
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // `fontPath` empty: the DejaVu font of the system (see FindFont).
    bool Init(const std::string& fontPath, std::string* error);
    void Render(Scene* scene, Camera* camera, const WindowInput* input, Vector2 size, float deltaTime);
    int drawCalls() const { return drawCalls_; }

    // The first TrueType font found: $MEGASTOMP_FONT, then DejaVu Sans Bold / Sans in the usual
    // system folders. Empty when none is installed.
    static std::string FindFont();

private:
    void DrawWorldCanvases(ImDrawList& list, Scene& scene, const Camera& camera, Vector2 size);
    void DrawIndicators(ImDrawList& list, Scene& scene, const Camera& camera, Vector2 size);
    void DrawScreenCanvases(ImDrawList& list, Scene& scene, const WindowInput* input, Vector2 size);
    void DrawElement(ImDrawList& list, GameObject& object, Rect r, float pixelsPerUnit, const WindowInput* input);
    void DrawText(ImDrawList& list, const std::string& text, Rect r, float pixels, Color color, int align, bool shadow,
                  bool fit = false);
    void DrawJoystick(ImDrawList& list, const WindowInput& input, Vector2 size);
    void DrawOverlay(ImDrawList& list, const WindowInput& input, Vector2 size);
    void RenderDrawData(Vector2 size);

    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    const Button* hovered_ = nullptr;  // the clickable button under the mouse this frame
    ShaderProgram program_;
    unsigned fontTexture_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int drawCalls_ = 0;
    float caretClock_ = 0;
};

}  // namespace mega
