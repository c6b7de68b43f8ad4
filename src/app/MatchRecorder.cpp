#include "app/MatchRecorder.hpp"

#include <cstdio>

#include "characters/BaseCharacter.hpp"
#include "economy/LoaderSaver.hpp"
#include "match/GameManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Scene.hpp"

namespace mega {
namespace {
const char* EndReason(const GameManager& game) {
    // FinishGame is reached from the clock, the player's death or the last rival's death.
    if (game.currentTime <= 0) return "timer";
    if (!game.character.IsNull() && game.character->IsDeathed()) return "playerDied";
    return "allRivalsDead";
}
}  // namespace

MatchRecorder::MatchRecorder() {
    token_ = GameManager::LevelEnded.Subscribe([this](bool first) { OnLevelEnded(first); }, this);
}

MatchRecorder::~MatchRecorder() { GameManager::LevelEnded.Unsubscribe(token_); }

void MatchRecorder::OnLevelEnded(bool /*playerFirst*/) {
    Scene* scene = Scene::Current();
    GameManager* game = scene ? scene->FindObjectOfType<GameManager>() : nullptr;
    if (!game) return;
    // The rows as FinishGame has just built and ranked them.
    std::vector<PlayerResultInfo> rows = game->BuildResults();
    GameManager::SortByExperience(rows);
    pending_ = JsonValue::MakeObject();
    pending_["stage"] = SceneManager::GetActiveSceneName();
    pending_["endReason"] = EndReason(*game);
    JsonValue results = JsonValue::MakeArray();
    char line[160];
    lastTable_ = "Results of " + SceneManager::GetActiveSceneName() + " (" + EndReason(*game) + ")\n";
    int rank = 1;
    for (auto& r : rows) {
        JsonValue row = JsonValue::MakeObject();
        row["Name"] = r.Name;
        row["Experience"] = r.Experience;
        row["IsPlayer"] = r.IsPlayer;
        results.Push(row);
        std::snprintf(line, sizeof line, "%2d. %-22s %8d%s\n", rank++, r.Name.c_str(), r.Experience,
                      r.IsPlayer ? "  <- you" : "");
        lastTable_ += line;
    }
    pending_["results"] = results;
    int reward = game->character ? game->character->GetMoney() : 0;
    pending_["reward"] = reward;
    pending_["playerLevel"] = game->character ? game->character->GetLevel() : 0;
    std::snprintf(line, sizeof line, "Reward: %d\n", reward);
    lastTable_ += line;
    hasPending_ = true;
}

void MatchRecorder::Complete(Scene& scene) {
    GameManager* game = scene.FindObjectOfType<GameManager>();
    int total = game && game->loaderSaver ? game->loaderSaver->LoadTotalMoney() : 0;
    pending_["totalMoney"] = total;
    char line[64];
    std::snprintf(line, sizeof line, "Total money: %d\n", total);
    lastTable_ += line;
    matches_.push_back(pending_);
    hasPending_ = false;
}

void MatchRecorder::AfterFrame(Scene& scene) {
    // The total is read after the frame in which the match ended, once the reward is saved.
    if (hasPending_) Complete(scene);
    GameManager* game = scene.FindObjectOfType<GameManager>();
    playing_ = game && game->isPlay;
}

JsonValue MatchRecorder::Matches() const {
    JsonValue all = JsonValue::MakeArray();
    for (auto& m : matches_) all.Push(m);
    return all;
}

}  // namespace mega
