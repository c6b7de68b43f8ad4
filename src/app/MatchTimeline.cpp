/*
 * Turns matches into JSON lines by two routes. AfterFrame polls the stage for the match start,
 * level-ups and whole seconds, while class-wide events bring kills, building changes, escalations
 * and the end as they happen. Both build a line's head with Line and hand it to Emit, which adds
 * the monsters as they stand at that moment and writes it. The routes share the watched levels, so
 * a level-up written during a kill is not written again after the frame, and wasPlaying_, which
 * tells OnLevelEnded that a match was running.
 */
#include "app/MatchTimeline.hpp"

#include <algorithm>

#include "app/MatchRecorder.hpp"
#include "characters/BaseCharacter.hpp"
#include "characters/Bot.hpp"
#include "match/GameManager.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Scene.hpp"
#include "population/BotGenerator.hpp"
#include "world/Building.hpp"

namespace mega {
namespace {
// The kind as stages write it.
const char* BuildingKind(Building::Type type) {
    // The cast to size_t makes a negative value huge, so one bounds check sends values on either
    // side of the name table to "unknown".
    const auto& names = EnumNames<Building::Type>::names;
    const auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : "unknown";
}
}  // namespace

// A file that cannot be opened is only logged here: the subscriptions are made all the same, and
// the caller learns of it from ok().
MatchTimeline::MatchTimeline(const std::string& path) : out_(path) {
    if (!out_) Debug::LogError("cannot write the timeline to " + path);
    BaseCharacter::Killed.Subscribe(this, &MatchTimeline::OnKilled);
    Building::Collapsed.Subscribe(this, &MatchTimeline::OnBuildingCollapsed);
    Building::Returned.Subscribe(this, &MatchTimeline::OnBuildingReturned);
    GameManager::EscalationDelivered.Subscribe(this, &MatchTimeline::OnEscalation);
    GameManager::LevelEnded.Subscribe(this, &MatchTimeline::OnLevelEnded);
}

// The events belong to the classes and outlive this object, so each subscription of the
// constructor needs its counterpart here, or an event would call into a destroyed timeline.
MatchTimeline::~MatchTimeline() {
    BaseCharacter::Killed.Unsubscribe(this, &MatchTimeline::OnKilled);
    Building::Collapsed.Unsubscribe(this, &MatchTimeline::OnBuildingCollapsed);
    Building::Returned.Unsubscribe(this, &MatchTimeline::OnBuildingReturned);
    GameManager::EscalationDelivered.Unsubscribe(this, &MatchTimeline::OnEscalation);
    GameManager::LevelEnded.Unsubscribe(this, &MatchTimeline::OnLevelEnded);
}

// The controller is looked up first, because Playing and MatchTime read it.
void MatchTimeline::AfterFrame(Scene& scene) {
    FollowStage(scene);
    const bool playing = Playing();
    // Only the step from not playing to playing starts a match. The monsters are gathered before
    // the line goes out, since Emit lists them, and the seconds begin at 1 because the start line
    // already stands for time 0.
    if (playing && !wasPlaying_) {
        ++match_;
        nextSecond_ = 1;
        WatchMonsters();
        Emit(Line("start", 0));
    }
    wasPlaying_ = playing;
    if (!playing) return;
    // Repeated each playing frame, as rivals may be spawned after the start.
    WatchMonsters();
    WriteLevelUps();
    WriteSecondsUpTo(MatchTime());
}

// Catches up when a frame crosses several seconds: with nextSecond_ at 4 and now at 6.2 it writes
// 4, 5 and 6 and leaves 7. Calling it again with the same time writes nothing. The monsters in
// such lines are those of the moment of writing.
void MatchTimeline::WriteSecondsUpTo(double now) {
    for (; nextSecond_ <= now; ++nextSecond_) Emit(Line("second", nextSecond_));
}

// A new stage brings a new match controller and new monsters.
void MatchTimeline::FollowStage(Scene& scene) {
    // A reference that was set but whose object is gone means the stage was left. Clearing
    // wasPlaying_ makes play on the next stage count as a new match.
    if (!game_.IsNull() && !game_.Exists()) {
        game_.Reset();
        monsters_.clear();
        wasPlaying_ = false;
    }
    if (game_.IsNull())
        if (GameManager* game = scene.FindObjectOfType<GameManager>()) game_ = Ref<GameManager>(game);
}

// The player, then the rivals of the current match once they are spawned.
void MatchTimeline::WatchMonsters() {
    if (!game_.Exists() || game_->character.IsNull()) return;
    // The player is entered at the level held now, so levels reached earlier get no line.
    if (monsters_.empty()) monsters_.push_back({game_->character, game_->character->GetLevel()});
    if (game_->botGenerator.IsNull()) return;
    const std::vector<Ref<Bot>>& bots = game_->botGenerator->Bots();
    // The list is rebuilt only when the rivals differ, because rebuilding forgets which of their
    // levels have been written.
    const bool same = monsters_.size() == bots.size() + 1 &&
                      std::equal(bots.begin(), bots.end(), monsters_.begin() + 1,
                                 [](const Ref<Bot>& bot, const Watched& w) { return bot.get() == w.monster.get(); });
    if (same) return;
    // Keeps the player's entry with its level and replaces the rest. Rivals are entered at level
    // 1, so one first seen at level 3 still gets lines for 2 and 3.
    monsters_.resize(1);
    for (const Ref<Bot>& bot : bots)
        if (!bot.IsNull()) monsters_.push_back({Ref<BaseCharacter>(bot.get()), 1});
}

// One line per level passed, lowest first; an escalation row follows the player's level-up that
// sent it.
void MatchTimeline::WriteLevelUps() {
    for (Watched& w : monsters_) {
        if (w.monster.IsNull()) continue;
        // A monster that went from level 2 to 4 gets lines for 3 and 4. Both show level 4 in their
        // monsters list, which is read when the line is written.
        for (const int now = w.monster->GetLevel(); w.level < now;) {
            JsonValue line = Line("levelUp", MatchTime());
            line["monster"] = w.monster->GetPlayerName();
            line["level"] = ++w.level;
            Emit(std::move(line));
            if (&w == &monsters_.front()) WriteEscalation(w.level);
        }
    }
}

void MatchTimeline::WriteEscalation(int level) {
    // Takes out one matching entry, so a row that was sent once is written once; a level that sent
    // no row writes nothing.
    auto sent = std::find(sentRows_.begin(), sentRows_.end(), level);
    if (sent == sentRows_.end()) return;
    sentRows_.erase(sent);
    JsonValue line = Line("escalation", MatchTime());
    line["row"] = level;
    Emit(std::move(line));
}

// The killer's level-ups from the kill's reward follow the kill.
void MatchTimeline::OnKilled(BaseCharacter& victim, BaseCharacter& killer) {
    // The level-ups are written at once instead of after the frame, so no other event's line comes
    // between them and the kill.
    if (!Playing()) return;
    JsonValue line = Line("kill", MatchTime());
    line["killer"] = killer.GetPlayerName();
    line["victim"] = victim.GetPlayerName();
    Emit(std::move(line));
    WriteLevelUps();
}

void MatchTimeline::OnBuildingCollapsed(Building& building) { WriteBuilding("buildingCollapsed", building); }
void MatchTimeline::OnBuildingReturned(Building& building) { WriteBuilding("buildingReturned", building); }

void MatchTimeline::WriteBuilding(const char* event, const Building& building) {
    if (!Playing()) return;
    JsonValue line = Line(event, MatchTime());
    line["kind"] = BuildingKind(building.BuildingType());
    Emit(std::move(line));
}

// Sent from inside the player's level-up, which may come from a kill still under way: written
// after the level-up's line.
void MatchTimeline::OnEscalation(int level) {
    // Queued under the level number, which WriteEscalation looks up once that level's line is out.
    if (Playing()) sentRows_.push_back(level);
}

// FinishGame has already stopped the clock.
void MatchTimeline::OnLevelEnded(bool playerFirst) {
    // Playing() is already false by now, so wasPlaying_ from the last frame tells whether a match
    // was running.
    if (!game_.Exists() || !wasPlaying_) return;
    // AfterFrame returns early once play has stopped, so level-ups not yet written must go out
    // here.
    WriteLevelUps();
    // The clock's last second ends the match: its line comes before the end's.
    const double end = std::min<double>(MatchTime(), game_->gameTimeForSecond);
    // The last frame can overshoot: if a 60-second match reads 60.01, the end is put at 60, after
    // the line of second 60.
    WriteSecondsUpTo(end);
    JsonValue line = Line("end", end);
    line["reason"] = MatchRecorder::EndReason(*game_);
    line["playerFirst"] = playerFirst;
    Emit(std::move(line));
    // A second LevelEnded for the same match then writes nothing.
    wasPlaying_ = false;
}

bool MatchTimeline::Playing() const { return game_.Exists() && game_->isPlay; }

double MatchTimeline::MatchTime() const {
    // currentTime counts down from the match length: 60 seconds with 45.5 left gives 14.5.
    return game_.Exists() ? static_cast<double>(game_->gameTimeForSecond - game_->currentTime) : 0;
}

JsonValue MatchTimeline::Line(const char* event, double time) const {
    JsonValue line = JsonValue::MakeObject();
    line["event"] = event;
    line["match"] = match_;
    line["stage"] = SceneManager::GetActiveSceneName();
    line["time"] = time;
    return line;
}

void MatchTimeline::Emit(JsonValue line) {
    line["monsters"] = Monsters();
    out_ << line.Dump(0) << "\n";
}

JsonValue MatchTimeline::Monsters() const {
    JsonValue all = JsonValue::MakeArray();
    for (const Watched& w : monsters_) {
        if (w.monster.IsNull()) continue;
        JsonValue m = JsonValue::MakeObject();
        m["name"] = w.monster->GetPlayerName();
        // The player is known by its place at the front of the list, which WatchMonsters keeps.
        m["player"] = &w == &monsters_.front();
        m["level"] = w.monster->GetLevel();
        m["experience"] = w.monster->GetTotalExperience();
        m["alive"] = !w.monster->IsDeathed();
        all.Push(m);
    }
    return all;
}

}  // namespace mega
