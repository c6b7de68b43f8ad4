#pragma once
// The engine loop around the running stage: owns the current scene, steps frames, and switches
// stages at the end of a frame (the old stage is destroyed, then the new one loads).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Scene.hpp"

namespace mega {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance() { return instance_; }

    // Loads a stage now (throws StageError on a bad file).
    void LoadStage(const std::string& name);
    // Asks for a stage switch at the end of the current frame.
    void RequestStage(const std::string& name) { pendingStage_ = name; }
    const std::string& ActiveStageName() const { return activeStage_; }
    Scene* scene() const { return scene_.get(); }

    // One frame of `unscaledDelta` real seconds.
    void Step(float unscaledDelta);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    long framesRun() const { return frames_; }

    // Hands memory the process has freed back to the system. A stage is the bulk of what the game
    // holds: once one is gone its pages are returned rather than kept for the next, so the
    // process is the size of what it holds now.
    static void ReleaseFreedMemory();

    // Called after each stage has loaded (cameras, renderers and drivers attach here).
    std::function<void(Scene&)> onStageLoaded;
    // Called just before a stage is destroyed.
    std::function<void(Scene&)> onStageUnloading;

private:
    static inline Engine* instance_ = nullptr;
    std::unique_ptr<Scene> scene_;
    std::string activeStage_;
    std::string pendingStage_;
    bool quit_ = false;
    long frames_ = 0;
};

// The game's view of stage switching.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static std::string GetActiveSceneName();
};

}  // namespace mega
