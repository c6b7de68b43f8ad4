/*
 * Follows one level from start to finish and sends an analytics event at each end. Start loads the
 * saved counter and reports the level, Update gathers the time, and the LevelEnded event moves the
 * counter on and reports the result. Both events build on LevelParams and leave through Send.
 */
#include "services/AnalyticsEvents.hpp"

#include "match/GameManager.hpp"
#include "match/MatchSettings.hpp"
#include "match/UserData.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Math.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(AnalyticsEvents);

void AnalyticsEvents::Awake() { GameManager::LevelEnded.Subscribe(this, &AnalyticsEvents::OnLevelEnded); }

// LevelEnded belongs to the class, not to a GameManager object, so it can outlive this component;
// the handler must be removed here or it would be called on a destroyed object.
void AnalyticsEvents::OnDestroy() { GameManager::LevelEnded.Unsubscribe(this, &AnalyticsEvents::OnLevelEnded); }

void AnalyticsEvents::Start() {
    _isLevelStart = true;
    // Must come before the start event, which reads the counter.
    UserData::LoadLevelCount();
    SendAnalyticsLevelStart();
}

// Scaled time: a paused game (time scale 0) does not count.
void AnalyticsEvents::Update() {
    if (_isLevelStart) _levelTime += Time::deltaTime();
}

void AnalyticsEvents::OnLevelEnded(bool isWin) {
    // The counter stops at the largest int instead of overflowing. It is saved before the event
    // goes out. For example, a level started at count 5 saves 6, then reports its finish as 5
    // again.
    UserData::LevelCount = Mathf::SaturatingAdd(UserData::LevelCount, 1);
    UserData::SaveLevelCount();
    SendAnalyticsLevelEnd(isWin);
}

// One number fills level_number, level_count and level_loop, so the three always agree.
AnalyticsParams AnalyticsEvents::LevelParams(int levelNumber) {
    return {
        {"level_number", levelNumber},
        {"level_name", SceneManager::GetActiveSceneName()},
        {"level_count", levelNumber},
        {"level_diff", MatchSettings::Difficulty()},
        {"level_loop", levelNumber},
        {"level_random", false},
        {"level_type", std::string("normal")},
        {"game_mode", std::string(MatchSettings::ModeName(MatchSettings::Mode()))},
    };
}

void AnalyticsEvents::SendAnalyticsLevelStart() { Send("level_start", LevelParams(UserData::LevelCount)); }

// The counter has already moved on, so the finished level is one less.
void AnalyticsEvents::SendAnalyticsLevelEnd(bool isWin) {
    AnalyticsParams params = LevelParams(UserData::LevelCount - 1);
    params.emplace_back("result", std::string(isWin ? "win" : "lose"));
    // Whole seconds, with the fraction dropped: 42.9 is sent as 42.
    params.emplace_back("time", static_cast<int>(_levelTime));
    params.emplace_back("progress", 100);
    params.emplace_back("continue", 0);
    Send("level_finish", std::move(params));
}

// The client's results are not used: a failing client never affects play.
void AnalyticsEvents::Send(const char* eventName, AnalyticsParams params) {
    AnalyticsClient& client = AnalyticsClient::Current();
    client.ReportEvent(eventName, std::move(params));
    // Flushed after each event, so nothing waits for a later one.
    client.SendBufferedEvents();
}

void AnalyticsEvents::Reflect(FieldBinder& f) {
    f("_levelTime", _levelTime);
    f("_isLevelStart", _isLevelStart);
}

}  // namespace mega
