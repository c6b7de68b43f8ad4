/*
 * Turns the UI components into one ImGui draw list per frame and submits it with its own shader
 * and buffers. Init has to succeed before Render, since it creates the context, font atlas and GL
 * objects the drawing relies on. Render appends world canvases, indicators, screen canvases,
 * joystick and overlay in that order, so later parts cover earlier ones, and then RenderDrawData
 * sends the result to GL. World and screen canvases meet in DrawElement, which takes a rectangle
 * in pixels and a scale in pixels per canvas unit.
 */
#include "platform/ui/UIRenderer.hpp"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/camera/Camera.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/RendererShaders.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/OffscreenIndicator.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIHitTest.hpp"
#include "platform/ui/WindowInput.hpp"
#include "platform/ui/WorldCanvasLayout.hpp"

namespace mega {

namespace {

constexpr float kFontPixels = 72.f;  // atlas size; drawn text scales down from it

// Clamps first because the hover tint can push a channel above 1, which would spill into the
// neighbouring byte. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 ToImColor(Color c) {
    auto b = [](float v) { return static_cast<int>(Mathf::Clamp01(v) * 255.f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Alpha is left alone, so a tint does not change how transparent the element is.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The weights add up to 1, so white gives 1 and black 0; DrawText takes anything above 0.5 as
// light.
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// None means there is no enabled button at or above the element; Disabled means there is one, but
// it is not clickable.
enum class ButtonLook { None, Normal, Hovered, Pressed, Disabled };

// Elements of a world-space canvas in draw order, with their rectangles in canvas units.
void CollectWorld(GameObject& o, Rect root, std::vector<std::pair<GameObject*, Rect>>& out) {
    if (!o.activeInHierarchy()) return;
    // Objects without a RectTransform add no entry, yet their children are still visited.
    if (auto* rt = o.GetComponent<RectTransform>()) out.push_back({&o, rt->RectInCanvas(root)});
    for (auto& child : o.children()) CollectWorld(*child, root, out);
}

}  // namespace

// Also works after a skipped or half-finished Init, because handles that were not created are
// still zero. The GL context must still be current here.
UIRenderer::~UIRenderer() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (context_) ImGui::DestroyContext(context_);
}

// Lists the candidates in order of preference and returns the first that is a regular file. The
// folder loop is the outer one, so the plain font in an earlier folder wins over the bold one in a
// later folder.
std::string UIRenderer::FindFont() {
    namespace fs = std::filesystem;
    std::vector<std::string> candidates;
    // An environment variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MEGASTOMP_FONT"); env && *env) candidates.push_back(env);
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                            "/usr/local/share/fonts"})
        for (const char* file : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) candidates.push_back(std::string(dir) + "/" + file);
    // With an error_code, a missing or unreadable path yields false instead of throwing.
    std::error_code ec;
    for (const auto& c : candidates)
        if (fs::is_regular_file(c, ec)) return c;
    return {};
}

// Uploads the font atlas first, then builds the shader and the vertex layout. A missing font only
// logs a warning and falls back; false is returned when the shader fails to build, and what exists
// by then is left to the destructor.
bool UIRenderer::Init(const std::string& fontPath, std::string* error) {
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // we keep no ImGui windows, so nothing to save
    io.LogFilename = nullptr;
    // Promises ImGui that draws honour the vertex offset, so one list may hold more vertices than
    // a 16-bit index can address. RenderDrawData keeps the promise by passing VtxOffset as the
    // base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    std::string path = fontPath.empty() ? FindFont() : fontPath;
    // Inclusive first/last pairs ended by a zero. The array is static because ImGui keeps the
    // pointer and reads it later, when the atlas is baked. A character outside these ranges has no
    // glyph of its own.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2022, 0x2022, 0x2699, 0x2699 /* gear */,
                                     0x2713, 0x2713 /* check mark */, 0};
    if (!path.empty()) font_ = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels, nullptr, ranges);
    if (!font_) {
        Debug::LogWarning("no TrueType font found (install fonts-dejavu-core or set MEGASTOMP_FONT); using the built-in one");
        font_ = io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels bakes the atlas, so fonts have to be added before this call.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Most text is drawn smaller than the atlas size; mipmaps keep the shrunken glyphs smooth.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ImGui carries the texture name as an opaque id and returns it in the draw commands, where
    // RenderDrawData casts it back to bind it.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    // GL holds its own copy by now, so the CPU pixels can be dropped.
    io.Fonts->ClearTexData();

    if (!program_.Build(RendererShaders::kUiVertex, RendererShaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the attribute layout and the index buffer binding, so both must be
    // set while it is bound.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 on their way into the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

// Measures the text, aligns it and centres it vertically, then paints the outline or halo before
// the letters so they end up on top. The align values 0, 1 and 2 follow the order of
// TextAlignment, which DrawElement casts to int. Nothing is clipped to the rectangle, so text that
// is too long spills over its edges.
void UIRenderer::DrawText(ImDrawList& list, const std::string& text, Rect r, float px, Color color, int align, bool shadow,
                          bool fit) {
    if (text.empty() || px < 1.f || color.a <= 0.f) return;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // Zero turns wrapping off: for fitted text, which has to stay on one line, and for rectangles
    // no wider than the font size.
    float wrap = r.width > px && !fit ? r.width : 0.f;
    ImVec2 size = font_->CalcTextSizeA(px, FLT_MAX, wrap, begin, end);
    if (fit && size.x > r.width && size.x > 0) {
        // Text of 40 px measuring 300 in a 200 wide rectangle shrinks to 40 * 200 / 300 = 26.7 px.
        // Measuring 1000 it would need 8 px, but it stops at 20 and overflows. The new size is
        // measured again because the alignment below depends on it.
        px = std::max(px * 0.5f, px * r.width / size.x);
        size = font_->CalcTextSizeA(px, FLT_MAX, 0.f, begin, end);
    }
    float x = r.x;
    // Alignment moves the text as one block; wrapped lines inside it still share a left edge.
    if (align == 1) x = r.x + (r.width - size.x) * 0.5f;
    if (align == 2) x = r.xMax() - size.x;
    float y = r.y + (r.height - size.y) * 0.5f;
    // A thin dark outline and a soft drop shadow keep light text readable over the busy, sunny
    // city; dark text gets a pale halo instead.
    if (shadow && Luma(color) > 0.5f) {
        list.AddText(font_, px, ImVec2(x, y + px * 0.07f), ToImColor({0, 0, 0, color.a * 0.4f}), begin, end, wrap);
        // The shadow and rim alphas are multiples of the text's alpha, so a fading label takes
        // them along.
        ImU32 rim = ToImColor({0.05f, 0.05f, 0.08f, color.a * 0.6f});
        // At least one pixel, so the outline does not vanish on small text.
        float o = std::max(1.f, px * 0.035f);
        for (ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
            list.AddText(font_, px, ImVec2(x + d.x, y + d.y), rim, begin, end, wrap);
    } else if (shadow) {
        ImU32 halo = ToImColor({1, 1, 1, color.a * 0.55f});
        float o = std::max(1.f, px * 0.05f);
        for (ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
            list.AddText(font_, px, ImVec2(x + d.x, y + d.y), halo, begin, end, wrap);
    }
    list.AddText(font_, px, ImVec2(x, y), ToImColor(color), begin, end, wrap);
}

// Paints the object's images, then its texts, then its input field, all in the same rectangle. The
// look comes from the button at or above the object, so a label sinks and changes tone together
// with its button. World canvases pass no input, which rules out the pressed look there.
void UIRenderer::DrawElement(ImDrawList& list, GameObject& o, Rect r, float ppu, const WindowInput* input) {
    ButtonLook look = ButtonLook::None;
    Button* button = o.GetComponentInParent<Button>();
    if (button && button->enabled()) {
        if (!button->IsClickable()) look = ButtonLook::Disabled;
        else if (input && input->pressedButton() == button) look = ButtonLook::Pressed;
        else if (button == hovered_) look = ButtonLook::Hovered;
        else look = ButtonLook::Normal;
    }
    // The base edge belongs to the object that holds the button; children share just the shift and
    // the tone.
    bool ownButton = button && button->gameObjectPtr() == &o;
    float press = look == ButtonLook::Pressed ? 6.f * ppu : 0.f;
    r.y += press;
    auto tone = [&](Color c) {
        if (look == ButtonLook::Disabled) {
            float l = Luma(c);
            // Goes three quarters of the way to the grey of equal brightness, so a trace of the
            // colour remains.
            c = Color::Lerp(c, Color{l, l, l, c.a}, 0.75f);
            c.a *= 0.55f;
        } else if (look == ButtonLook::Hovered) {
            c = Scaled(c, 1.1f);
        } else if (look == ButtonLook::Pressed) {
            c = Scaled(c, 0.88f);
        }
        return c;
    };
    for (Image* image : o.GetComponents<Image>()) {
        if (!image->enabled() || image->color.a <= 0.f) continue;
        Color c = tone(image->color);
        // A circle takes the shorter side as its diameter and skips the fill amount and base edge
        // handled below.
        if (image->shape == ImageShape::Circle) {
            Vector2 mid = r.center();
            list.AddCircleFilled(ImVec2(mid.x, mid.y), std::min(r.width, r.height) * 0.5f, ToImColor(c), 40);
            continue;
        }
        // Corners take 30% of the shorter side, up to 30 units: a bar 60 units high gets 18, a
        // panel of 200 stops at 30.
        float rounding = std::min(std::min(r.width, r.height) * 0.3f, 30.f * ppu);
        // A horizontal fill keeps the left edge and shortens the width, so an empty bar draws
        // nothing.
        float width = image->fillMethod == ImageFillMethod::Horizontal ? r.width * image->fillAmount() : r.width;
        if (width <= 0.5f) continue;
        // Buttons stand on a darker base edge, like arcade keys; pressing sinks them onto it.
        if (ownButton && look != ButtonLook::Disabled) {
            // The underside stays put while the face moves: at rest the face is at 0 with an edge
            // of 8 units, pressed it is at 6 with an edge of 2, and both reach 8 units down. The
            // edge is painted first, so the face leaves just its lower strip showing.
            float edge = 8.f * ppu - press;
            if (edge > 0.5f)
                list.AddRectFilled(ImVec2(r.x, r.y + edge), ImVec2(r.x + width, r.yMax() + edge),
                                   ToImColor(Scaled(c, 0.62f)), rounding);
        }
        list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + width, r.yMax()), ToImColor(c), rounding);
    }
    for (Text* t : o.GetComponents<Text>()) {
        if (!t->enabled()) continue;
        DrawText(list, t->text, r, t->fontSize * ppu, tone(t->color), static_cast<int>(t->alignment), true, t->bestFit);
    }
    if (auto* field = o.GetComponent<InputField>(); field && field->enabled()) {
        float px = std::min(r.height * 0.5f, 48.f * ppu);
        // Leaves 24 units of padding at the left and right.
        Rect inner{r.x + 24 * ppu, r.y, r.width - 48 * ppu, r.height};
        bool empty = field->text().empty();
        Color ink = empty ? Color{0.45f, 0.45f, 0.5f, 1} : Color{0.12f, 0.12f, 0.16f, 1};
        DrawText(list, empty ? field->placeholder : field->text(), inner, px, ink, 1, false);
        // The caret shows for the first 0.55 seconds of each second of caretClock_, which Render
        // advances.
        if (field->isFocused && std::fmod(caretClock_, 1.f) < 0.55f) {
            const std::string& s = field->text();
            float w = empty ? 0.f : font_->CalcTextSizeA(px, FLT_MAX, 0, s.c_str(), s.c_str() + s.size()).x;
            // The text is centred, so its right end lies half its width past the middle: text 100
            // px wide puts the caret 50 px plus a gap of 3 units to the right. An empty field has
            // the caret near the middle, over the placeholder.
            float x = inner.center().x + w * 0.5f + 3 * ppu;
            list.AddRectFilled(ImVec2(x, r.center().y - px * 0.55f), ImVec2(x + std::max(2.f, 4 * ppu), r.center().y + px * 0.55f),
                               IM_COL32(30, 30, 40, 255));
        }
    }
}

// Works in three passes: place the visible world canvases, let Declutter adjust those that ask for
// it, then draw from far to near.
void UIRenderer::DrawWorldCanvases(ImDrawList& list, Scene& scene, const Camera& camera, Vector2 size) {
    struct Entry {
        float depth;
        Canvas* canvas;
        WorldCanvasPlacement place;
    };
    std::vector<Entry> canvases;
    Vector3 eye = camera.transform().position();
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (!c->worldSpace || !c->IsVisible()) continue;
        GameObject& root = c->gameObject();
        auto* rt = root.GetComponent<RectTransform>();
        // A canvas without a RectTransform counts as 100 by 100 units centred on its origin.
        Rect rootRect = rt ? rt->ComputeRect(Rect{}) : Rect{-50, -50, 100, 100};
        auto place = WorldCanvasLayout::Place(camera, *c, root.transform().position(), root.transform().lossyScale().x,
                                              rootRect, size);
        if (place) canvases.push_back({Vector3::Distance(root.transform().position(), eye), c, *place});
    }
    // These pointers reach into the canvases vector. They are taken after its last push_back,
    // which could move the entries, and used before the sort, which reorders them.
    std::vector<WorldCanvasPlacement*> stacked;
    for (Entry& e : canvases)
        if (e.canvas->declutter) stacked.push_back(&e.place);
    WorldCanvasLayout::Declutter(stacked);
    // Far ones first, so nearer tags cover them.
    std::sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    std::vector<std::pair<GameObject*, Rect>> elements;
    for (const Entry& e : canvases) {
        elements.clear();
        CollectWorld(e.canvas->gameObject(), e.place.canvasRect, elements);
        for (auto& [object, rc] : elements) {
            // Also guards the division below, which yields pixels per unit: 20 px for a height of
            // 50 units gives 0.4.
            if (rc.height <= 0) continue;
            Rect rect = e.place.Place(rc);
            if (rect.xMax() < 0 || rect.x > size.x || rect.yMax() < 0 || rect.y > size.y) continue;
            DrawElement(list, *object, rect, rect.height / rc.height, nullptr);
        }
    }
}

void UIRenderer::DrawIndicators(ImDrawList& list, Scene& scene, const Camera& camera, Vector2 size) {
    float s = RectTransform::CanvasScale(size);
    float margin = 56.f * s;
    for (OffscreenIndicator* ind : scene.FindObjectsOfType<OffscreenIndicator>()) {
        if (!ind->isActiveAndEnabled() || !ind->visible) continue;
        IndicatorPlacement p;
        if (!OffscreenIndicator::Place(camera.WorldToViewportPoint(ind->transform().position()), size, margin, p)) continue;
        // n is the direction turned by a quarter, which makes the arrow a triangle 46 units long
        // and 60 wide, with its middle at p.position.
        Vector2 d = p.direction, n{-d.y, d.x};
        float len = 46.f * s, half = 30.f * s;
        Vector2 tip = p.position + d * (len * 0.5f);
        Vector2 a = p.position - d * (len * 0.5f) + n * half;
        Vector2 b = p.position - d * (len * 0.5f) - n * half;
        auto v = [](Vector2 q) { return ImVec2(q.x, q.y); };
        // A dark triangle underneath forms the outline: the tip moves 4 units forwards, the two
        // rear corners 4 back and 4 sideways.
        list.AddTriangleFilled(v(tip + d * (4 * s)), v(a + (n - d) * (4 * s)), v(b - (n + d) * (4 * s)), IM_COL32(20, 20, 25, 200));
        // The indicator's own alpha is ignored, so the arrow is opaque.
        list.AddTriangleFilled(v(tip), v(a), v(b), ToImColor({ind->color.r, ind->color.g, ind->color.b, 1}));
    }
}

void UIRenderer::DrawScreenCanvases(ImDrawList& list, Scene& scene, const WindowInput* input, Vector2 size) {
    // Set before the elements are drawn, because DrawElement compares against it. It uses the same
    // hit test as clicks, so the highlight falls on the button a click would reach.
    hovered_ = input && input->hovering() ? UIHitTest::ButtonAt(scene, input->hoverPoint(), size) : nullptr;
    float base = RectTransform::CanvasScale(size);
    for (const UIElement& e : UIHitTest::DrawList(scene, size)) {
        float rootScale = e.canvas ? e.canvas->transform().lossyScale().x : 1.f;
        float own = e.object->transform().lossyScale().x;
        // Counts the element's scale relative to its root canvas: base 0.5, root scale 2 and
        // element scale 3 give 0.5 * 3 / 2 = 0.75 px per unit. A root scale of zero falls back to
        // the base.
        float ppu = base * (rootScale != 0 ? own / rootScale : 1.f);
        DrawElement(list, *e.object, e.screenRect, ppu, input);
    }
}

void UIRenderer::DrawJoystick(ImDrawList& list, const WindowInput& input, Vector2 /*size*/) {
    const TouchJoystick& j = input.joystick();
    if (!j.IsHeld()) return;
    float r = j.RadiusPixels();
    Vector2 c = j.Center(), k = j.Knob() - c;
    if (k.Magnitude() > r) k = k * (r / k.Magnitude());
    // The ring is drawn at 1.15 radii and the knob is 0.48 radii in size, so at full tilt the knob
    // reaches 1.48 radii and overlaps the ring.
    list.AddCircleFilled(ImVec2(c.x, c.y), r * 1.15f, IM_COL32(0, 0, 0, 60), 48);
    list.AddCircle(ImVec2(c.x, c.y), r * 1.15f, IM_COL32(255, 255, 255, 150), 48, std::max(2.f, r * 0.05f));
    list.AddCircleFilled(ImVec2(c.x + k.x, c.y + k.y), r * 0.48f, IM_COL32(255, 255, 255, 215), 32);
}

void UIRenderer::DrawOverlay(ImDrawList& list, const WindowInput& input, Vector2 size) {
    float s = RectTransform::CanvasScale(size);
    // The sound state shows for a moment after a change, and for as long as the game is muted.
    bool recent = Time::realtimeSinceStartup() - input.soundChangedAt() < 1.5f;
    if (input.muted() || recent) {
        std::string label = input.muted() ? "Sound off  [M]"
                                          : "Volume " + std::to_string(static_cast<int>(input.volume() * 100 + 0.5f)) + "%";
        // The box starts 380 units from the right edge and is 360 wide, so the right-aligned text
        // ends 20 units short of the edge.
        DrawText(list, label, Rect{size.x - 380 * s, 20 * s, 360 * s, 50 * s}, 32 * s, {1, 1, 1, 0.85f}, 2, true);
    }
    if (!input.paused()) return;
    // Comes after all other drawing, the sound label included, so the whole screen is dimmed
    // behind the title.
    list.AddRectFilled(ImVec2(0, 0), ImVec2(size.x, size.y), IM_COL32(10, 14, 30, 165));
    Rect title{0, size.y * 0.38f, size.x, 160 * s};
    DrawText(list, "PAUSED", title, 130 * s, {1, 0.82f, 0.2f, 1}, 1, true);
    Rect hint{0, title.yMax() + 20 * s, size.x, 70 * s};
    DrawText(list, "Press Esc or tap to resume", hint, 44 * s, {1, 1, 1, 0.92f}, 1, true);
}

// The three pointers may be null: without a scene the canvases and indicators are left out,
// without a camera just the world parts, and without input the joystick, the overlay and the hover
// and press looks.
void UIRenderer::Render(Scene* scene, Camera* camera, const WindowInput* input, Vector2 size, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(size.x, size.y);
    // ImGui needs a positive time step. A dt of zero counts as 1/60 s, so the caret keeps blinking
    // while game time stands still.
    io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
    caretClock_ += io.DeltaTime;
    ImGui::NewFrame();
    // The background list belongs to no ImGui window, so shapes can be placed directly in window
    // pixels.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    if (scene && camera && !WorldCanvasLayout::WorldOverlaysHidden(*scene)) {
        DrawWorldCanvases(list, *scene, *camera, size);
        DrawIndicators(list, *scene, *camera, size);
    }
    if (scene) DrawScreenCanvases(list, *scene, input, size);
    if (input) {
        DrawJoystick(list, *input, size);
        DrawOverlay(list, *input, size);
    }
    // Closes the frame and finalises the draw data that RenderDrawData fetches, so all drawing has
    // to be done by here.
    ImGui::Render();
    RenderDrawData(size);
}

// Sets the GL state it needs without saving the old one. Afterwards blending, scissoring and face
// culling are off and depth testing is on; a frame with no draw lists returns before touching any
// of it.
void UIRenderer::RenderDrawData(Vector2 size) {
    drawCalls_ = 0;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses GL_ONE so that translucent UI keeps an opaque target opaque: 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    program_.Use();
    program_.Set("uScreenSize", size);
    program_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Follows the index width ImGui was built with.
    constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* cmds = data->CmdLists[n];
        // Each list replaces the contents of both buffers, so its commands are drawn before the
        // next list is uploaded.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->VtxBuffer.Size * sizeof(ImDrawVert)), cmds->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->IdxBuffer.Size * sizeof(ImDrawIdx)), cmds->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
            if (cmd.UserCallback) continue;
            ImVec4 clip = cmd.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // ImGui's clip rectangle runs from the top, GL's scissor from the bottom: in a window
            // 720 high, a clip from y 100 to 300 starts at 720 - 300 = 420 and is 200 high.
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(size.y - clip.w), static_cast<GLsizei>(clip.z - clip.x),
                      static_cast<GLsizei>(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // The index offset goes in as bytes; the vertex offset is added to the indices by GL.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType,
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
            ++drawCalls_;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace mega
