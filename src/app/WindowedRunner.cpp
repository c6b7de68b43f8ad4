#include "app/WindowedRunner.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "app/FrameClock.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/JsonValue.hpp"
#include "app/SettingsApplier.hpp"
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

// Real frames longer than this are slowed down rather than caught up.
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

// While a replay plays, the devices keep off the match: only the app's own keys, quitting,
// focus and a tap that ends a pause reach the game.
bool ReachesAReplay(const WindowEvent& e, bool paused) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            return e.key == Key::Escape || e.key == Key::F11 || e.key == Key::M || e.key == Key::VolumeDown ||
                   e.key == Key::VolumeUp;
        case T::PointerDown: return paused;
        case T::PointerMove:
        case T::PointerUp:
        case T::Text: return false;
        default: return true;
    }
}

// The backends the game reaches through the engine layer, for as long as the window is open.
// Sound and gamepads may come and go; the game plays on without them.
class Devices {
public:
    explicit Devices(const AppOptions& options) : audio_(std::make_shared<AudioDevice>(options.assetsDir)) {
        std::string error;
        if (!audio_->Open(&error)) Debug::LogWarning(error + "; playing silent until an audio device is plugged in");
        AudioSource::SetBackend(audio_);
        // Mappings for pads SDL does not know, in its community database's format.
        const std::string mappings = "gamecontrollerdb.txt";
        if (pad_.Open({options.assetsDir + "/" + mappings, options.dataDir + "/" + mappings}))
            Haptics::SetBackend([this](HapticImpact i) { pad_.Rumble(i); });
    }
    ~Devices() {
        AudioSource::SetBackend(nullptr);
        Haptics::SetBackend(nullptr);
    }
    void Handle(const WindowEvent& e) {
        if (e.type == WindowEvent::Type::AudioDeviceAdded) audio_->OnDeviceAdded();
        else if (e.type == WindowEvent::Type::AudioDeviceRemoved) audio_->OnDeviceRemoved();
        else pad_.Handle(e);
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

int RunWindowed(Engine& engine, const AppOptions& options, HeadlessRunner& driver) {
    // Screenshots (--screenshot, a script's shots) are drawn off screen at a fixed frame delta.
    bool finalShot = !options.screenshot.empty();
    bool capture = finalShot || driver.hasShots();
    WindowSettings settings;
    settings.vsync = !capture;  // a capture runs as fast as it can
    settings.fullscreen = !capture && GameSettings::Load().fullscreen;  // captures keep their window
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
    SettingsApplier applied;
    auto previousLoaded = engine.onStageLoaded;
    engine.onStageLoaded = [&input, previousLoaded](Scene& scene) {
        if (previousLoaded) previousLoaded(scene);
        input.Reset();
    };

    bool driven = options.frames >= 0 || options.seconds >= 0 || driver.hasScript() || options.autoplay;
    input.pauseOnFocusLoss = !driven && !capture;
    ShotMoments moments;
    long screenshotFrame = options.frames >= 0 ? options.frames : (driven ? -1 : kDefaultScreenshotFrames);
    FrameStats stats;
    std::vector<WindowEvent> events;
    FrameClock clock(HeadlessRunner::kFrameDelta, kMaxFrameDelta);
    double last = Window::Now();
    int code = 0;
    bool saved = false;
    bool stopped = false;
    while (true) {
        events.clear();
        window.Poll(events);
        Vector2 windowSize = window.DrawableSize();
        Vector2 size = capture ? shot.size() : windowSize;
        for (const auto& e : events) {
            if (!driver.replaying() || ReachesAReplay(e, input.paused())) input.Handle(e, engine.scene(), size);
            devices.Handle(e);
        }
        if (input.quitRequested() || engine.quitRequested()) break;
        window.SetTextInput(input.typing());
        devices.pad().Update();
        if (devices.pad().TakeStartPress()) input.SetPaused(!input.paused());
        Vector2 stick = devices.pad().LeftStick();
        const bool padSteers = !input.paused() && !driver.replaying();
        Input::SetJoystick(InputSource::Gamepad, padSteers ? Input::FromGamepad(stick.x, stick.y) : Vector2{});
        devices.audio().SetMuted(input.muted());
        applied.Apply(window, input, devices.audio());

        double start = Window::Now();
        float delta = capture ? HeadlessRunner::kFrameDelta : std::min(static_cast<float>(start - last), kMaxFrameDelta);
        // A capture steps once per drawn frame; otherwise the frames real time has brought. A
        // paused game steps not at all, so a pause leaves no trace in the match.
        if (input.paused()) clock.Reset();
        int frames = capture ? 1 : input.paused() ? 0 : clock.Advance(start - last);
        last = start;
        for (int i = 0; i < frames && !stopped; ++i) {
            if (driven && driver.ShouldStop()) {
                stopped = true;
                if (finalShot && screenshotFrame < 0) screenshotFrame = engine.framesRun();
                break;
            }
            driver.SetWindowView(size);
            driver.StepFrame();
            for (const InputCommand& c : driver.TakeShots())
                if (engine.scene()) moments.Arm(c, driver.now(), *engine.scene());
        }
        if (stopped && !finalShot) break;
        if (capture) shot.Bind();
        Scene* scene = engine.scene();
        Camera* camera = scene ? Camera::main() : nullptr;
        // Drawn in the window's shape; the match keeps the view it plays in.
        const float playedAspect = camera ? camera->aspect : 1;
        if (camera) camera->aspect = size.x / size.y;
        if (scene) renderer.Render(*scene, camera, size);
        ui.Render(scene, camera, &input, size, delta);
        if (camera) camera->aspect = playedAspect;
        double ms = (Window::Now() - start) * 1000.0;
        if (!stopped) stats.Add(ms, renderer.stats().drawCalls + ui.drawCalls(), renderer.stats().triangles);
        if (scene && !stopped)
            for (const std::string& file : moments.Due(driver.now(), *scene))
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
