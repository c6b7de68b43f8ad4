#pragma once
// The headless run: a fixed frame delta, scripted or autoplayed input, an optional report.
#include <functional>
#include <memory>
#include <vector>

#include "app/AutoplayDriver.hpp"
#include "app/FrameTimes.hpp"
#include "app/InputScript.hpp"
#include "app/MatchRecorder.hpp"
#include "platform/core/CommandLine.hpp"

namespace mega {

class Engine;

class HeadlessRunner {
public:
    static constexpr float kFrameDelta = 1.f / 60.f;

    HeadlessRunner(Engine& engine, const AppOptions& options, std::unique_ptr<InputScript> script);
    // Runs until a limit, the script's quit or the end of the work; returns the exit code.
    int Run();

    // Shared with the windowed loop: input and driving before a frame, recording after it.
    void BeforeFrame(double now);
    void AfterFrame(double frameMs);
    bool ShouldStop(double now) const;
    bool WriteReport() const;
    // The script's shot commands that ran since the last call (only a windowed run takes them).
    std::vector<InputCommand> TakeShots();
    const MatchRecorder& recorder() const { return recorder_; }
    // Adds sections of its own to the report before it is written (the windowed run's render figures).
    std::function<void(JsonValue&)> extendReport;

private:
    Engine& engine_;
    AppOptions options_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    MatchRecorder recorder_;
    FrameTimes frameMs_;
    bool quit_ = false;
    double gameSeconds_ = 0;  // game time run, time scale applied (a pause adds nothing)
    double lastActivity_ = 0;
    double now_ = 0;
};

}  // namespace mega
