#include "app/HeadlessRunner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/camera/Camera.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/window/Input.hpp"
#include "ui/GameResultMenu.hpp"

namespace mega {
namespace {
// With no limit given, a run ends this long after the work is done (a script ran out, or the
// autoplayed match showed its results), so the results screen is seen for a moment.
constexpr double kIdleGrace = 2.0;
// A run that never finishes a match still ends (after this long per match asked for).
constexpr double kSafetyLimit = 3600.0;

// What a replay checks of each match: the report's entry, which holds every figure of it.
std::string MatchDigest(const JsonValue& match) { return ReplayHeader::Fingerprint(match.Dump(0)); }

// <dataDir>/replays/replay-20240501-123005.txt, with -2, -3... when that one exists.
std::string NewReplayPath(const std::string& dataDir) {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    const fs::path folder = fs::path(dataDir) / "replays";
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path path = folder / ("replay-" + std::string(stamp) + ".txt");
    for (int n = 2; fs::exists(path, ec); ++n) path = folder / ("replay-" + std::string(stamp) + "-" + std::to_string(n) + ".txt");
    return path.string();
}

}  // namespace

HeadlessRunner::HeadlessRunner(Engine& engine, const AppOptions& options, std::unique_ptr<InputScript> script)
    : engine_(engine), options_(options), script_(std::move(script)) {
    if (options_.autoplay) {
        auto profile = AutoplayDriver::ProfileNamed(options_.autoplayProfile).value_or(AutoplayDriver::Profile::Good);
        autoplay_ = std::make_unique<AutoplayDriver>(options_.seed, profile, options_.shop);
    }
    if (!options_.timelineFile.empty()) timeline_ = std::make_unique<MatchTimeline>(options_.timelineFile);
    if (script_) {
        script_->onView = [this](int width, int height) {
            scriptView_ = Vector2(static_cast<float>(width), static_cast<float>(height));
        };
        script_->onCheck = [this](const std::string& digest) { CheckMatch(digest); };
    }
    // Held for the whole run: taken once now, not piece by piece among the stages' memory.
    frameMs_.Reserve(FrameTimes::kMaxSamples);
}

HeadlessRunner::~HeadlessRunner() {
    if (results_.Exists()) results_->ButtonSaveReplayClicked.UnsubscribeAll(this);
}

void HeadlessRunner::Record(ReplayHeader header) {
    replay_ = std::make_unique<ReplayRecorder>(std::move(header), [this] { return now_; });
}

void HeadlessRunner::BeforeFrame() {
    Scene* scene = engine_.scene();
    if (!scene) return;
    if (script_ && !script_->Exhausted()) {
        if (!script_->RunDue(now_, *scene)) quit_ = true;
        lastActivity_ = now_;
    }
    // Without limits autoplay stays on the first results; with them it plays on.
    bool unlimited = options_.frames < 0 && options_.seconds < 0;
    bool moreMatches = options_.matches > recorder_.matchesFinished();
    if (autoplay_) autoplay_->BeforeFrame(*scene, now_, !unlimited || moreMatches);
}

// A replay plays in the view it was recorded in (none: the stage camera's own); a live run in
// the window's.
std::optional<Vector2> HeadlessRunner::View() const {
    if (scriptView_ || (script_ && script_->header())) return scriptView_;
    return windowView_;
}

void HeadlessRunner::AfterFrame(double frameMs) {
    frameMs_.Add(frameMs);
    gameSeconds_ += Time::deltaTime();
    if (Scene* scene = engine_.scene()) {
        recorder_.AfterFrame(*scene);
        if (timeline_) timeline_->AfterFrame(*scene);
    }
    if (recorder_.matchRunning()) lastActivity_ = now_;
    FollowResults();
}

// Stamped with the next frame, before which a replay has finished the match too.
void HeadlessRunner::RecordFinishedMatches() {
    if (!replay_) return;
    for (; matchesRecorded_ < recorder_.matchesFinished(); ++matchesRecorded_)
        replay_->MatchFinished(MatchDigest(recorder_.MatchEntries()[static_cast<size_t>(matchesRecorded_)]));
}

bool HeadlessRunner::ShouldStop() const {
    const double now = now_;
    if (quit_ || engine_.quitRequested()) return true;
    if (options_.matches > 0 && recorder_.matchesFinished() >= options_.matches) return true;
    if (options_.frames >= 0) return engine_.framesRun() >= options_.frames;
    if (options_.seconds >= 0) return Time::time() >= options_.seconds - 1e-6;
    if (now >= kSafetyLimit * static_cast<double>(std::max(1L, options_.matches))) return true;
    bool scriptDone = !script_ || script_->Exhausted();
    if (!scriptDone || recorder_.matchRunning()) return false;
    if (autoplay_)
        return options_.matches < 0 && recorder_.matchesFinished() > 0 && now - lastActivity_ >= kIdleGrace;
    return now - lastActivity_ >= kIdleGrace;
}

std::vector<InputCommand> HeadlessRunner::TakeShots() { return script_ ? script_->TakeShots() : std::vector<InputCommand>{}; }

void HeadlessRunner::StepFrame() {
    BeforeFrame();
    if (quit_) return;
    const std::optional<Vector2> view = View();
    if (Camera* camera = view && engine_.scene() ? Camera::main() : nullptr) camera->aspect = view->x / view->y;
    if (replay_) replay_->BeforeStep(Input::Joystick(), view);
    auto start = std::chrono::steady_clock::now();
    engine_.Step(kFrameDelta);
    auto end = std::chrono::steady_clock::now();
    AfterFrame(std::chrono::duration<double, std::milli>(end - start).count());
    now_ += kFrameDelta;
    RecordFinishedMatches();
}

int HeadlessRunner::Run() {
    try {
        while (!ShouldStop()) {
            StepFrame();
            TakeShots();  // no picture to save without a window
        }
    } catch (const StageError&) {
        // The next stage would not load: the match that led to it is still over and paid.
        PrintResults();
        WriteReport();
        throw;
    }
    PrintResults();
    return WriteReport() && !diverged_ ? 0 : 1;
}

// The n-th check of a replay speaks of its n-th match, which has ended by the check's frame
// when the replay plays as it was recorded.
void HeadlessRunner::CheckMatch(const std::string& digest) {
    const int match = matchesChecked_++;
    const bool same = match < recorder_.matchesFinished() &&
                      MatchDigest(recorder_.MatchEntries()[static_cast<size_t>(match)]) == digest;
    if (same || diverged_) return;
    diverged_ = true;
    std::cerr << "megastomp: the replay has left its recording: match " << match + 1
              << " did not end as it did when it was recorded\n";
}

// The results screen of each stage gets its replay button answered.
void HeadlessRunner::FollowResults() {
    if (results_.Exists() || !engine_.scene()) return;
    if (GameResultMenu* menu = engine_.scene()->FindObjectOfType<GameResultMenu>(true)) {
        results_ = Ref<GameResultMenu>(menu);
        menu->ButtonSaveReplayClicked.Subscribe([this] { SaveReplayFromResults(); }, this);
    }
}

void HeadlessRunner::SaveReplayFromResults() {
    if (!replay_) return;
    const std::string path = NewReplayPath(options_.dataDir);
    std::string error;
    const bool saved = replay_->Save(path, false, error);
    if (saved) std::cout << "megastomp: replay saved to " << path << "\n";
    else
        std::cerr << "megastomp: " << error << "\n";
    if (results_.Exists()) results_->ShowReplaySaved(saved ? "SAVED" : "NOT SAVED");
}

bool HeadlessRunner::WriteRecording() const {
    if (options_.recordFile.empty() || !replay_) return true;
    std::string error;
    if (replay_->Save(options_.recordFile, true, error)) return true;
    std::cerr << "megastomp: " << error << "\n";
    return false;
}

void HeadlessRunner::PrintResults() const {
    if (recorder_.matchesFinished() > 0) std::printf("%s", recorder_.LastResultsTable().c_str());
    std::fflush(stdout);
}

bool HeadlessRunner::WriteReport() const {
    // A timeline that could not be written fails the run as a report would.
    if (timeline_ && !timeline_->ok()) return false;
    if (options_.reportFile.empty()) return true;
    JsonValue report = JsonValue::MakeObject();
    report["stage"] = options_.stage;
    report["seed"] = static_cast<unsigned long>(options_.seed);
    report["frames"] = engine_.framesRun();
    report["seconds"] = gameSeconds_;
    report["matches"] = recorder_.Matches();
    JsonValue perf = JsonValue::MakeObject();
    perf["meanMs"] = frameMs_.Mean();
    perf["medianMs"] = frameMs_.Percentile(0.5);
    perf["p99Ms"] = frameMs_.Percentile(0.99);
    perf["memory"] = recorder_.MemoryJson();
    report["perf"] = perf;
    if (extendReport) extendReport(report);
    std::ofstream out(options_.reportFile);
    out << report.Dump() << "\n";
    if (!out) {
        Debug::LogError("cannot write the report to " + options_.reportFile);
        return false;
    }
    return true;
}

}  // namespace mega
