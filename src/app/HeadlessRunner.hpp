#pragma once
// The headless run: a fixed frame delta, scripted or autoplayed input, an optional report. It
// also writes the run down as a replay, and checks a replay it plays against its recording.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/AutoplayDriver.hpp"
#include "app/FrameTimes.hpp"
#include "app/InputScript.hpp"
#include "app/MatchRecorder.hpp"
#include "app/MatchTimeline.hpp"
#include "app/ReplayRecorder.hpp"
#include "platform/core/CommandLine.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Engine;
class GameResultMenu;

class HeadlessRunner {
public:
    static constexpr float kFrameDelta = 1.f / 60.f;

    HeadlessRunner(Engine& engine, const AppOptions& options, std::unique_ptr<InputScript> script);
    ~HeadlessRunner();
    // Runs until a limit, the script's quit or the end of the work; returns the exit code.
    int Run();

    // One frame of the simulation, kFrameDelta long: scripted or autoplayed input, the step, the
    // match recording. The windowed loop steps only through here too, so a windowed match is
    // the headless match of the same seed and input.
    void StepFrame();
    bool ShouldStop() const;
    // Seconds of simulated run time: the clock of input scripts.
    double now() const { return now_; }
    bool WriteReport() const;
    // The script's shot commands that ran since the last call (only a windowed run takes them).
    std::vector<InputCommand> TakeShots();
    const MatchRecorder& recorder() const { return recorder_; }
    // Adds sections of its own to the report before it is written (the windowed run's render figures).
    std::function<void(JsonValue&)> extendReport;

    // Starts writing the run down as a replay that starts from `header`.
    void Record(ReplayHeader header);
    // The replay of the whole run, to --record's file (true when there is none to write).
    bool WriteRecording() const;
    // The window's size: the view the player plays in, unless a replay names its own.
    void SetWindowView(Vector2 size) { windowView_ = size; }
    bool hasScript() const { return script_ != nullptr; }
    bool hasShots() const { return script_ && script_->HasShots(); }
    // A replay whose inputs are still to come: the live devices keep their hands off.
    bool replaying() const { return script_ && script_->header() && !script_->Exhausted(); }
    // Whether a replay came out otherwise than its recording.
    bool diverged() const { return diverged_; }

private:
    void BeforeFrame();
    void AfterFrame(double frameMs);
    std::optional<Vector2> View() const;
    void RecordFinishedMatches();
    void CheckMatch(const std::string& digest);
    void FollowResults();
    void SaveReplayFromResults();
    void PrintResults() const;

    Engine& engine_;
    AppOptions options_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    MatchRecorder recorder_;
    std::unique_ptr<MatchTimeline> timeline_;
    FrameTimes frameMs_;
    bool quit_ = false;
    double gameSeconds_ = 0;  // game time run, time scale applied (a pause adds nothing)
    double lastActivity_ = 0;
    double now_ = 0;

    std::unique_ptr<ReplayRecorder> replay_;
    std::optional<Vector2> windowView_;
    std::optional<Vector2> scriptView_;
    int matchesChecked_ = 0;
    int matchesRecorded_ = 0;
    bool diverged_ = false;
    Ref<GameResultMenu> results_;
};

}  // namespace mega
