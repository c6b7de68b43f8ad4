#pragma once
// Watches the running stage and writes down each finished match for the run report.
#include <string>
#include <utility>
#include <vector>

#include "app/JsonValue.hpp"
#include "match/GameManager.hpp"
#include "match/MatchStats.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Scene;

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
    // One report entry per finished match, in order.
    const std::vector<JsonValue>& MatchEntries() const { return matches_; }
    // The process's resident memory as each finished match began and when it was written down,
    // for soak runs. Kept apart from the matches, which two runs of one match share exactly.
    JsonValue MemoryJson() const;
    // A plain results table of the last match, for people.
    const std::string& LastResultsTable() const { return lastTable_; }

    // The report's earnings object of one monster: the five sources always, and "trickle" or
    // "other" only when something was paid under them.
    static JsonValue EarningsJson(const MatchStats::MonsterTally& tally);
    // Why the match that just finished ended: "timer", "playerDied" or "allRivalsDead".
    static const char* EndReason(const GameManager& game);
    static JsonValue EliminationsJson(const std::vector<GameManager::Standing>& standings);

private:
    void OnLevelEnded(bool playerFirst);
    void Complete(Scene& scene);
    void FollowStage(Scene& scene);
    JsonValue PlayerJson(const GameManager& game) const;
    JsonValue RivalsJson(const GameManager& game) const;
    JsonValue CityJson() const;
    JsonValue PopulationJson(const GameManager& game, const Scene& scene) const;

    std::vector<JsonValue> matches_;
    JsonValue pending_;
    bool hasPending_ = false;
    std::string lastTable_;
    bool playing_ = false;
    long rssAtStart_ = 0;
    std::vector<std::pair<long, long>> memory_;
    Event<bool>::Token token_ = 0;
    MatchStats stats_;
    // The stage's match controller; when it goes, its stage went with it.
    Ref<GameManager> game_;
};

}  // namespace mega
