#include "app/HeadlessRunner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"

namespace mega {
namespace {
// With no limit given, a run ends this long after the work is done (a script ran out, or the
// autoplayed match showed its results), so the results screen is seen for a moment.
constexpr double kIdleGrace = 2.0;
// A run that never finishes a match still ends.
constexpr double kSafetyLimit = 3600.0;

}  // namespace

HeadlessRunner::HeadlessRunner(Engine& engine, const AppOptions& options, std::unique_ptr<InputScript> script)
    : engine_(engine), options_(options), script_(std::move(script)) {
    if (options_.autoplay) autoplay_ = std::make_unique<AutoplayDriver>(options_.seed);
}

void HeadlessRunner::BeforeFrame(double now) {
    now_ = now;
    Scene* scene = engine_.scene();
    if (!scene) return;
    if (script_ && !script_->Exhausted()) {
        if (!script_->RunDue(now, *scene)) quit_ = true;
        lastActivity_ = now;
    }
    // Without limits autoplay stays on the first results; with them it plays on.
    bool unlimited = options_.frames < 0 && options_.seconds < 0;
    if (autoplay_) autoplay_->BeforeFrame(*scene, now, !unlimited);
}

void HeadlessRunner::AfterFrame(double frameMs) {
    frameMs_.Add(frameMs);
    gameSeconds_ += Time::deltaTime();
    if (Scene* scene = engine_.scene()) recorder_.AfterFrame(*scene);
    if (recorder_.matchRunning()) lastActivity_ = now_;
}

bool HeadlessRunner::ShouldStop(double now) const {
    if (quit_ || engine_.quitRequested()) return true;
    if (options_.frames >= 0) return engine_.framesRun() >= options_.frames;
    if (options_.seconds >= 0) return Time::time() >= options_.seconds - 1e-6;
    if (now >= kSafetyLimit) return true;
    bool scriptDone = !script_ || script_->Exhausted();
    if (!scriptDone || recorder_.matchRunning()) return false;
    if (autoplay_) return recorder_.matchesFinished() > 0 && now - lastActivity_ >= kIdleGrace;
    return now - lastActivity_ >= kIdleGrace;
}

std::vector<InputCommand> HeadlessRunner::TakeShots() { return script_ ? script_->TakeShots() : std::vector<InputCommand>{}; }

int HeadlessRunner::Run() {
    double now = 0;
    while (!ShouldStop(now)) {
        BeforeFrame(now);
        TakeShots();  // no picture to save without a window
        if (quit_) break;
        auto start = std::chrono::steady_clock::now();
        engine_.Step(kFrameDelta);
        auto end = std::chrono::steady_clock::now();
        AfterFrame(std::chrono::duration<double, std::milli>(end - start).count());
        now += kFrameDelta;
    }
    if (recorder_.matchesFinished() > 0) std::printf("%s", recorder_.LastResultsTable().c_str());
    return WriteReport() ? 0 : 1;
}

bool HeadlessRunner::WriteReport() const {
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
