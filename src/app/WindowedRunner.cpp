#include "app/WindowedRunner.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "app/HeadlessRunner.hpp"
#include "app/InputScript.hpp"
#include "app/JsonValue.hpp"
#include "app/ShotMoments.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Texture.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/RendererTarget.hpp"
#include "platform/ui/UIRenderer.hpp"
#include "platform/ui/WindowInput.hpp"
#include "platform/window/Gamepad.hpp"
#include "platform/window/Haptics.hpp"
#include "platform/window/Input.hpp"
#include "platform/window/Window.hpp"

namespace mega {

namespace {

// Real frames longer than this are slowed down rather than simulated in one jump.
constexpr float kMaxFrameDelta = 0.1f;
// A screenshot without --frames, script or autoplay shows the start menu once it has settled.
constexpr long kDefaultScreenshotFrames = 90;
// Without vsync an interactive run still keeps to about this many frames a second.
constexpr double kPacedFrameSeconds = 1.0 / 60.0;
// Without --window, screenshots are taken at a phone's resolution whatever the size of the window.
constexpr int kShotWidth = 720, kShotHeight = 1280;

struct FrameStats {
    std::vector<double> frameMs;
    double drawCalls = 0, triangles = 0;

    void Add(double ms, int calls, long tris) {
        frameMs.push_back(ms);
        drawCalls += calls;
        triangles += static_cast<double>(tris);
    }
    JsonValue ToJson() const {
        JsonValue j = JsonValue::MakeObject();
        double n = std::max<double>(1, static_cast<double>(frameMs.size()));
        double sum = 0;
        for (double v : frameMs) sum += v;
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size() - 1) + 0.5))];
        j["frameMsMean"] = sum / n;
        j["frameMsP99"] = p99;
        j["drawCallsPerFrame"] = drawCalls / n;
        j["trianglesPerFrame"] = triangles / n;
        return j;
    }
};

std::unique_ptr<InputScript> LoadScript(const AppOptions& options) {
    if (options.inputScript.empty()) return nullptr;
    auto script = std::make_unique<InputScript>();
    std::string error;
    if (!script->Load(options.inputScript, error)) {
        std::cerr << "megastomp: " << error << "\n";
        return nullptr;
    }
    return script;
}

// The backends the game reaches through the engine layer, for as long as the window is open.
class Devices {
public:
    explicit Devices(const AppOptions& options) : audio_(std::make_shared<AudioDevice>(options.assetsDir)) {
        std::string error;
        if (audio_->Open(&error)) AudioSource::SetBackend(audio_);
        else Debug::LogWarning(error + "; playing without sound");
        if (pad_.Open()) Haptics::SetBackend([this](HapticImpact i) { pad_.Rumble(i); });
    }
    ~Devices() {
        AudioSource::SetBackend(nullptr);
        Haptics::SetBackend(nullptr);
    }
    AudioDevice& audio() { return *audio_; }
    Gamepad& pad() { return pad_; }

private:
    std::shared_ptr<AudioDevice> audio_;
    Gamepad pad_;
};

bool SaveScreenshot(const RendererTarget& target, const std::string& path) {
    Texture image;
    std::string error;
    if (target.ReadPixels(image) && image.SavePng(path, &error)) {
        std::cout << "megastomp: screenshot saved to " << path << " (" << image.width() << "x" << image.height() << ")\n";
        return true;
    }
    std::cerr << "megastomp: cannot save the screenshot to " << path << (error.empty() ? "" : ": " + error) << "\n";
    return false;
}

}  // namespace

int RunWindowed(Engine& engine, const AppOptions& options) {
    auto script = LoadScript(options);
    // Screenshots (--screenshot, a script's shots) are drawn off screen at a fixed frame delta.
    bool finalShot = !options.screenshot.empty();
    bool capture = finalShot || (script && script->HasShots());
    WindowSettings settings;
    settings.vsync = !capture;  // a capture runs as fast as it can
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    Window window;
    std::string error;
    if (!window.Open(settings, &error)) {
        std::cerr << "megastomp: cannot open a window (" << error << "); run with --headless to play without one\n";
        return 3;
    }
    Renderer renderer;
    UIRenderer ui;
    if (!renderer.Init(&error) || !ui.Init("", &error)) {
        std::cerr << "megastomp: the renderer cannot start: " << error << "\n";
        return 3;
    }
    RendererTarget shot;
    bool sized = options.windowWidth > 0 && options.windowHeight > 0;
    if (capture && !shot.Create(sized ? options.windowWidth : kShotWidth, sized ? options.windowHeight : kShotHeight)) {
        std::cerr << "megastomp: cannot create the screenshot framebuffer\n";
        return 3;
    }
    Devices devices(options);
    WindowInput input;
    auto previousLoaded = engine.onStageLoaded;
    engine.onStageLoaded = [&input, previousLoaded](Scene& scene) {
        if (previousLoaded) previousLoaded(scene);
        input.Reset();
    };

    bool driven = options.frames >= 0 || options.seconds >= 0 || script || options.autoplay;
    input.pauseOnFocusLoss = !driven && !capture;
    HeadlessRunner driver(engine, options, std::move(script));
    ShotMoments moments;
    long screenshotFrame = options.frames >= 0 ? options.frames : (driven ? -1 : kDefaultScreenshotFrames);
    FrameStats stats;
    std::vector<WindowEvent> events;
    double now = 0, last = Window::Now();
    int code = 0;
    bool saved = false;
    while (true) {
        events.clear();
        window.Poll(events);
        Vector2 windowSize = window.DrawableSize();
        Vector2 size = capture ? shot.size() : windowSize;
        for (const auto& e : events) input.Handle(e, engine.scene(), size);
        if (input.quitRequested() || engine.quitRequested()) break;
        if (input.TakeFullscreenToggle()) window.ToggleFullscreen();
        window.SetTextInput(input.typing());
        devices.pad().Update();
        if (devices.pad().TakeStartPress()) input.SetPaused(!input.paused());
        Vector2 stick = devices.pad().LeftStick();
        Input::SetJoystick(InputSource::Gamepad, input.paused() ? Vector2{} : Input::FromGamepad(stick.x, stick.y));
        devices.audio().SetMuted(input.muted());
        if (devices.audio().masterVolume() != input.volume()) devices.audio().SetMasterVolume(input.volume());

        bool stop = driven && driver.ShouldStop(now);
        if (stop && finalShot && screenshotFrame < 0) screenshotFrame = engine.framesRun();
        if (stop && !finalShot) break;

        double start = Window::Now();
        float delta = capture ? HeadlessRunner::kFrameDelta : std::min(static_cast<float>(start - last), kMaxFrameDelta);
        last = start;
        if (!stop) {
            driver.BeforeFrame(now);
            for (const InputCommand& c : driver.TakeShots())
                if (engine.scene()) moments.Arm(c, now, *engine.scene());
            if (Camera* cam = engine.scene() ? Camera::main() : nullptr) cam->aspect = size.x / size.y;
            engine.Step(delta);
        }
        if (capture) shot.Bind();
        Scene* scene = engine.scene();
        Camera* camera = scene ? Camera::main() : nullptr;
        if (camera) camera->aspect = size.x / size.y;
        if (scene) renderer.Render(*scene, camera, size);
        ui.Render(scene, camera, &input, size, delta);
        double ms = (Window::Now() - start) * 1000.0;
        if (!stop) {
            driver.AfterFrame(ms);
            stats.Add(ms, renderer.stats().drawCalls + ui.drawCalls(), renderer.stats().triangles);
        }
        if (scene && !stop)
            for (const std::string& file : moments.Due(now, *scene))
                if (!SaveScreenshot(shot, file)) code = 1;
        if (finalShot && screenshotFrame >= 0 && engine.framesRun() >= screenshotFrame) {
            saved = SaveScreenshot(shot, options.screenshot);
            break;
        }
        if (capture) shot.BlitToWindow(windowSize);
        window.Swap();
        if (!capture && !window.vsync()) {
            double spare = kPacedFrameSeconds - (Window::Now() - start);
            if (spare > 0) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
        }
        now += delta;
    }
    if (finalShot && !saved) code = 1;
    for (const std::string& missed : moments.Waiting()) {
        std::cerr << "megastomp: the run ended before the moment of shot " << missed << "\n";
        code = 1;
    }
    driver.extendReport = [&stats](JsonValue& report) { report["render"] = stats.ToJson(); };
    if (!driver.WriteReport()) code = 1;
    engine.onStageLoaded = previousLoaded;
    Input::Reset();
    return code;
}

}  // namespace mega
