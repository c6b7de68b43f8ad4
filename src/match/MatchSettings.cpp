/*
 * Holds the mode and difficulty in effect as static state shared by all stages, and reads and
 * writes them through LoaderSaver. A pinned value wins over the saved one at each Load until a new
 * choice is made, which drops the pin and saves the choice.
 */
#include "match/MatchSettings.hpp"

#include <algorithm>

#include "economy/LoaderSaver.hpp"

namespace mega {
namespace {
// Must stay in the enum's order, because NextMode uses the mode's number as an index here.
constexpr GameMode kModes[] = {GameMode::Classic, GameMode::Battle, GameMode::Solo};
}  // namespace

const char* MatchSettings::ModeName(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "classic";
        case GameMode::Battle: return "battle";
        case GameMode::Solo: return "solo";
    }
    return "classic";
}

std::optional<GameMode> MatchSettings::ParseMode(const std::string& name) {
    for (GameMode mode : kModes)
        if (name == ModeName(mode)) return mode;
    return std::nullopt;
}

const std::vector<std::string>& MatchSettings::Difficulties() {
    static const std::vector<std::string> names = {"easy", "normal", "hard"};
    return names;
}

bool MatchSettings::IsDifficulty(const std::string& name) {
    const auto& names = Difficulties();
    return std::find(names.begin(), names.end(), name) != names.end();
}

GameMode MatchSettings::NextMode(GameMode mode) {
    // Wraps round at the end: solo is 2, and (2 + 1) % 3 is 0, classic.
    return kModes[(static_cast<size_t>(mode) + 1) % std::size(kModes)];
}

std::string MatchSettings::NextDifficulty(const std::string& difficulty) {
    const auto& names = Difficulties();
    auto it = std::find(names.begin(), names.end(), difficulty);
    // An unknown name and the last one both lead to the front, so "hard" is followed by "easy".
    // The end test comes first, so the end iterator is never advanced.
    if (it == names.end() || ++it == names.end()) return names.front();
    return *it;
}

void MatchSettings::Pin(std::optional<GameMode> mode, std::optional<std::string> difficulty) {
    pinnedMode_ = mode;
    pinnedDifficulty_ = std::move(difficulty);
    // A pin takes effect at once, without waiting for Load; an empty one leaves the current value
    // alone.
    if (pinnedMode_) mode_ = *pinnedMode_;
    if (pinnedDifficulty_) difficulty_ = *pinnedDifficulty_;
}

// A saved value this build does not know (a newer build's mode) plays the default.
void MatchSettings::Load(const LoaderSaver& saves) {
    mode_ = pinnedMode_ ? *pinnedMode_ : ParseMode(saves.LoadGameMode()).value_or(GameMode::Classic);
    const std::string saved = saves.LoadDifficulty();
    difficulty_ = pinnedDifficulty_ ? *pinnedDifficulty_ : IsDifficulty(saved) ? saved : LoaderSaver::DefaultDifficulty;
}

void MatchSettings::ChooseMode(GameMode mode, LoaderSaver& saves) {
    mode_ = mode;
    // If the pin stayed, the next Load would put it back over this choice.
    pinnedMode_.reset();
    saves.SaveGameMode(ModeName(mode));
}

void MatchSettings::ChooseDifficulty(const std::string& difficulty, LoaderSaver& saves) {
    difficulty_ = difficulty;
    pinnedDifficulty_.reset();
    saves.SaveDifficulty(difficulty);
}

void MatchSettings::Reset() {
    Pin(std::nullopt, std::nullopt);
    // Clearing the pins does not change the values in effect, so they are set back here; the save
    // is not touched.
    mode_ = GameMode::Classic;
    difficulty_ = LoaderSaver::DefaultDifficulty;
}

}  // namespace mega
