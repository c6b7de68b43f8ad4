#pragma once
// Watches the running stage and writes down each finished match for the run report.
#include <string>
#include <vector>

#include "app/JsonValue.hpp"
#include "platform/Event.hpp"

namespace mega {

class Scene;
class GameManager;

class MatchRecorder {
public:
    MatchRecorder();
    ~MatchRecorder();
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    // Called after every frame.
    void AfterFrame(Scene& scene);
    int matchesFinished() const { return static_cast<int>(matches_.size()); }
    bool matchRunning() const { return playing_; }
    JsonValue Matches() const;
    // A plain results table of the last match, for people.
    const std::string& LastResultsTable() const { return lastTable_; }

private:
    void OnLevelEnded(bool playerFirst);
    void Complete(Scene& scene);
    std::vector<JsonValue> matches_;
    JsonValue pending_;
    bool hasPending_ = false;
    std::string lastTable_;
    bool playing_ = false;
    Event<bool>::Token token_ = 0;
};

}  // namespace mega
