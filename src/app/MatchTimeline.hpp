#pragma once
// The match timeline of --timeline: JSON lines, one per game second of a running match and one
// per event that matters (a match starts, a monster levels up, a kill, an escalation row sent, a
// building collapses or returns, the match ends). Every line carries the match number, the stage,
// the match time in seconds since Play and each monster's name, level, experience and alive flag,
// the player first, then the rivals in spawn order.
#include <fstream>
#include <string>
#include <vector>

#include "app/JsonValue.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class BaseCharacter;
class Building;
class GameManager;
class Scene;

class MatchTimeline {
public:
    explicit MatchTimeline(const std::string& path);
    ~MatchTimeline();
    MatchTimeline(const MatchTimeline&) = delete;
    MatchTimeline& operator=(const MatchTimeline&) = delete;

    bool ok() const { return static_cast<bool>(out_); }
    // Called after every frame: seconds, level-ups and the start of a match are read here.
    void AfterFrame(Scene& scene);

private:
    struct Watched {
        Ref<BaseCharacter> monster;
        int level = 1;
    };

    void FollowStage(Scene& scene);
    void WatchMonsters();
    void WriteLevelUps();
    void WriteSecondsUpTo(double now);
    void WriteEscalation(int level);
    void OnKilled(BaseCharacter& victim, BaseCharacter& killer);
    void OnBuildingCollapsed(Building& building);
    void OnBuildingReturned(Building& building);
    void OnEscalation(int level);
    void OnLevelEnded(bool playerFirst);
    void WriteBuilding(const char* event, const Building& building);

    bool Playing() const;
    double MatchTime() const;
    // A line's head; Emit adds the monsters and writes it.
    JsonValue Line(const char* event, double time) const;
    void Emit(JsonValue line);
    JsonValue Monsters() const;

    std::ofstream out_;
    Ref<GameManager> game_;
    std::vector<Watched> monsters_;  // the player first, then the rivals of the running match
    std::vector<int> sentRows_;      // escalation rows sent whose level-up is not written yet
    bool wasPlaying_ = false;
    int match_ = 0;
    int nextSecond_ = 1;
};

}  // namespace mega
