#include "app/MatchRecorder.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "characters/BaseCharacter.hpp"
#include "characters/Bot.hpp"
#include "economy/LoaderSaver.hpp"
#include "match/GameManager.hpp"
#include "match/MatchSettings.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "population/BotGenerator.hpp"
#include "population/CarNPCController.hpp"
#include "population/NPCGenerator.hpp"
#include "population/ShooterNPCController.hpp"
#include "population/Stickman.hpp"

namespace mega {
namespace {
// The process's resident memory, for soak runs that watch it across matches; 0 if unknown. Read
// without what the allocator keeps cached, so that it follows what the game holds.
long ResidentKb() {
    Engine::ReleaseFreedMemory();
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

JsonValue EarningJson(const MatchStats::Earning& earning) {
    JsonValue e = JsonValue::MakeObject();
    e["experience"] = earning.experience;
    e["money"] = earning.money;
    return e;
}
}  // namespace

const char* MatchRecorder::EndReason(const GameManager& game) {
    // FinishGame is reached from the clock, the player's death or the last rival's death.
    if (game.currentTime <= 0) return "timer";
    if (!game.character.IsNull() && game.character->IsDeathed()) return "playerDied";
    return "allRivalsDead";
}

MatchRecorder::MatchRecorder() {
    token_ = GameManager::LevelEnded.Subscribe([this](bool first) { OnLevelEnded(first); }, this);
}

MatchRecorder::~MatchRecorder() { GameManager::LevelEnded.Unsubscribe(token_); }

JsonValue MatchRecorder::EarningsJson(const MatchStats::MonsterTally& tally) {
    static constexpr std::pair<EarningSource, const char*> kAlways[] = {
        {EarningSource::Buildings, "buildings"}, {EarningSource::Props, "props"}, {EarningSource::Kills, "kills"},
        {EarningSource::Stickmen, "stickmen"},   {EarningSource::Units, "units"}};
    static constexpr std::pair<EarningSource, const char*> kWhenPaid[] = {{EarningSource::Trickle, "trickle"},
                                                                          {EarningSource::Other, "other"}};
    JsonValue earnings = JsonValue::MakeObject();
    for (auto [source, key] : kAlways) earnings[key] = EarningJson(tally.Of(source));
    // Left out when empty, so that the player's report shows only what can pay the player.
    for (auto [source, key] : kWhenPaid) {
        const MatchStats::Earning& e = tally.Of(source);
        if (e.experience != 0 || e.money != 0) earnings[key] = EarningJson(e);
    }
    return earnings;
}

// Read in the same instant as the results and the reward, so that the earnings add up to them.
void MatchRecorder::OnLevelEnded(bool /*playerFirst*/) {
    Scene* scene = Scene::Current();
    GameManager* game = scene ? scene->FindObjectOfType<GameManager>() : nullptr;
    if (!game) return;
    // The rows as FinishGame has just built and ranked them.
    const std::vector<GameManager::Standing> standings = game->RankedStandings();
    const GameMode mode = MatchSettings::Mode();
    pending_ = JsonValue::MakeObject();
    pending_["stage"] = SceneManager::GetActiveSceneName();
    pending_["mode"] = MatchSettings::ModeName(mode);
    pending_["difficulty"] = MatchSettings::Difficulty();
    pending_["endReason"] = EndReason(*game);
    JsonValue results = JsonValue::MakeArray();
    char line[192];
    lastTable_ = "Results of " + SceneManager::GetActiveSceneName() + " (" + EndReason(*game) + ")\n";
    int rank = 1;
    for (const GameManager::Standing& standing : standings) {
        const PlayerResultInfo& r = standing.row;
        JsonValue row = JsonValue::MakeObject();
        row["Name"] = r.Name;
        row["Experience"] = r.Experience;
        row["IsPlayer"] = r.IsPlayer;
        results.Push(row);
        const std::string note = mode == GameMode::Battle ? "  " + GameManager::EliminationNote(standing) : "";
        std::snprintf(line, sizeof line, "%2d. %-22s %8d%s%s\n", rank++, r.Name.c_str(), r.Experience, note.c_str(),
                      r.IsPlayer ? "  <- you" : "");
        lastTable_ += line;
    }
    pending_["results"] = results;
    if (mode == GameMode::Battle) pending_["eliminations"] = EliminationsJson(standings);
    if (mode == GameMode::Solo) {
        const GameManager::SoloResult& solo = game->soloResult();
        pending_["score"] = solo.score;
        pending_["best"] = solo.best;
        pending_["newBest"] = solo.isNewBest;
        lastTable_ += "Score: " + std::to_string(solo.score) + (solo.isNewBest ? "  New best!" : "") + "\n";
    }
    int reward = game->character ? game->character->GetMoney() : 0;
    pending_["reward"] = reward;
    pending_["playerLevel"] = game->character ? game->character->GetLevel() : 0;
    pending_["player"] = PlayerJson(*game);
    pending_["rivals"] = RivalsJson(*game);
    pending_["city"] = CityJson();
    pending_["population"] = PopulationJson(*game, *scene);
    std::snprintf(line, sizeof line, "Reward: %d\n", reward);
    lastTable_ += line;
    hasPending_ = true;
}

// The monsters eaten in a battle, first eaten first.
JsonValue MatchRecorder::EliminationsJson(const std::vector<GameManager::Standing>& standings) {
    std::vector<const GameManager::Standing*> eaten;
    for (const GameManager::Standing& standing : standings)
        if (standing.out > 0) eaten.push_back(&standing);
    std::sort(eaten.begin(), eaten.end(), [](const auto* a, const auto* b) { return a->out < b->out; });
    JsonValue list = JsonValue::MakeArray();
    for (const GameManager::Standing* standing : eaten) {
        JsonValue e = JsonValue::MakeObject();
        e["Name"] = standing->row.Name;
        e["IsPlayer"] = standing->row.IsPlayer;
        e["time"] = standing->time;
        list.Push(e);
    }
    return list;
}

JsonValue MatchRecorder::PlayerJson(const GameManager& game) const {
    JsonValue player = JsonValue::MakeObject();
    if (game.character.IsNull()) return player;
    const BaseCharacter& monster = *game.character;
    const MatchStats::MonsterTally tally = stats_.Of(monster);
    player["name"] = monster.GetPlayerName();
    player["level"] = monster.GetLevel();
    player["experience"] = monster.GetTotalExperience();
    player["kills"] = tally.kills;
    player["died"] = monster.IsDeathed();
    player["earnings"] = EarningsJson(tally);
    return player;
}

// Every rival of the match, the dead ones included: their Refs still read their last values.
JsonValue MatchRecorder::RivalsJson(const GameManager& game) const {
    JsonValue rivals = JsonValue::MakeArray();
    if (game.botGenerator.IsNull()) return rivals;
    for (const Ref<Bot>& bot : game.botGenerator->Bots()) {
        if (bot.IsNull()) continue;
        JsonValue rival = JsonValue::MakeObject();
        rival["name"] = bot->GetPlayerName();
        rival["level"] = bot->GetLevel();
        rival["experience"] = bot->GetTotalExperience();
        rival["trickleExperience"] = stats_.Of(*bot).Of(EarningSource::Trickle).experience;
        rival["died"] = bot->IsDeathed();
        rivals.Push(rival);
    }
    return rivals;
}

JsonValue MatchRecorder::CityJson() const {
    const MatchStats::Counts& c = stats_.counts();
    JsonValue city = JsonValue::MakeObject();
    city["buildingsDestroyed"] = c.buildingsDestroyed;
    city["buildingsReturned"] = c.buildingsReturned;
    city["propsBroken"] = c.propsBroken;
    return city;
}

JsonValue MatchRecorder::PopulationJson(const GameManager& game, const Scene& scene) const {
    const MatchStats::Counts& c = stats_.counts();
    const int units = static_cast<int>(scene.FindObjectsOfType<ShooterNPCController>().size() +
                                       scene.FindObjectsOfType<CarNPCController>().size());
    JsonValue population = JsonValue::MakeObject();
    population["stickmenCrushed"] = c.stickmenCrushed;
    population["unitsKilled"] = c.unitsKilled;
    population["vehiclesWrecked"] = c.vehiclesWrecked;
    // The crew the wrecks asked the generator for (one record per man).
    population["crewDropped"] =
        game.npcGenerator.Exists() ? static_cast<int>(game.npcGenerator->CrewSpawns().size()) : 0;
    population["unitsAlive"] = units - stats_.WrecksInFlight();
    population["stickmenAlive"] = static_cast<int>(scene.FindObjectsOfType<Stickman>().size());
    return population;
}

void MatchRecorder::Complete(Scene& scene) {
    GameManager* game = scene.FindObjectOfType<GameManager>();
    int total = game && game->loaderSaver ? game->loaderSaver->LoadTotalMoney() : 0;
    pending_["totalMoney"] = total;
    memory_.push_back({rssAtStart_, ResidentKb()});
    char line[64];
    std::snprintf(line, sizeof line, "Total money: %d\n", total);
    lastTable_ += line;
    // Kept as text: a long run holds one block per match rather than a tree of small pieces
    // spread through the memory of the stages it played.
    matches_.push_back(JsonValue::Verbatim(pending_.Dump(0)));
    pending_ = JsonValue();
    hasPending_ = false;
}

// A stage that went away takes its monsters with it: the next stage's match tallies afresh.
// Stages load between frames, so nothing of the new one has happened yet.
void MatchRecorder::FollowStage(Scene& scene) {
    if (!game_.IsNull() && !game_.Exists()) {
        stats_.Reset();
        game_.Reset();
    }
    if (game_.IsNull())
        if (GameManager* game = scene.FindObjectOfType<GameManager>()) game_ = Ref<GameManager>(game);
}

void MatchRecorder::AfterFrame(Scene& scene) {
    // The total is read after the frame in which the match ended, once the reward is saved.
    if (hasPending_) Complete(scene);
    FollowStage(scene);
    const bool wasPlaying = playing_;
    playing_ = game_.Exists() && game_->isPlay;
    // What the process holds as a match begins: everything before it, and a fresh stage.
    if (playing_ && !wasPlaying) rssAtStart_ = ResidentKb();
}

JsonValue MatchRecorder::MemoryJson() const {
    JsonValue all = JsonValue::MakeArray();
    for (const auto& [atStart, atEnd] : memory_) {
        JsonValue m = JsonValue::MakeObject();
        m["rssKbAtStart"] = atStart;
        m["rssKb"] = atEnd;
        all.Push(m);
    }
    return all;
}

JsonValue MatchRecorder::Matches() const {
    JsonValue all = JsonValue::MakeArray();
    for (auto& m : matches_) all.Push(m);
    return all;
}

}  // namespace mega
