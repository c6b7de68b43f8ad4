#pragma once
// The mode and the difficulty of the run. The start menu's choices are saved and read again by
// every stage; the command line may pin either for one run without touching the saved choice,
// until the player picks another on the menu. Class-wide, like the level counter, so that the
// analytics and the run report read what the match controller uses.
#include <optional>
#include <string>
#include <vector>

#include "match/GameMode.hpp"

namespace mega {

class LoaderSaver;

class MatchSettings {
public:
    // "classic", "battle", "solo"; and back (nothing for any other name).
    static const char* ModeName(GameMode mode);
    static std::optional<GameMode> ParseMode(const std::string& name);
    // The difficulties in the order the menu steps through them: "easy", "normal", "hard".
    static const std::vector<std::string>& Difficulties();
    static bool IsDifficulty(const std::string& name);
    static GameMode NextMode(GameMode mode);
    static std::string NextDifficulty(const std::string& difficulty);

    static GameMode Mode() { return mode_; }
    static const std::string& Difficulty() { return difficulty_; }

    // The command line's choice for this run (nothing: the saved choice holds).
    static void Pin(std::optional<GameMode> mode, std::optional<std::string> difficulty);
    // At a stage's creation: the pinned choice, else the saved one.
    static void Load(const LoaderSaver& saves);
    // The player's choice on the start menu: in effect at once, saved, and no longer pinned.
    static void ChooseMode(GameMode mode, LoaderSaver& saves);
    static void ChooseDifficulty(const std::string& difficulty, LoaderSaver& saves);
    // Back to classic, normal and nothing pinned (tests).
    static void Reset();

    MatchSettings() = delete;

private:
    static inline GameMode mode_ = GameMode::Classic;
    static inline std::string difficulty_ = "normal";
    static inline std::optional<GameMode> pinnedMode_;
    static inline std::optional<std::string> pinnedDifficulty_;
};

}  // namespace mega
