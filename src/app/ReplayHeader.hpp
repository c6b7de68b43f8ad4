#pragma once
// The first line of a replay: what a run needs besides its inputs to play again the same way.
// One line of space-separated key=value fields, each value percent-encoded:
//   replay format=1 game=0.1.0 data=5f0c9a13d2e4b788 seed=3 stage=Level%201 mode=battle
//          difficulty=hard power=2 growth=1 speed=1 skin=Brontaur_D save.TotalMoney=i1500 ...
// `format` is the layout of the file, `game` the build that recorded it and `data` a digest of
// the stage and template files it played on; a build that would play the run differently
// refuses it instead. The save.* fields are the saved data the run started from (i: an integer,
// s: a string), so that purchases, names and best scores come out as they did.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/PersistentStore.hpp"

namespace mega {

struct ReplayHeader {
    static constexpr int kFormat = 1;
    static constexpr const char* kKeyword = "replay";

    int format = kFormat;
    std::string game;
    std::string data;
    uint64_t seed = 1;
    std::string stage;
    std::string mode = "classic";
    std::string difficulty = "normal";
    int power = 1, growth = 1, speed = 1;  // upgrade levels
    std::string skin;
    std::vector<PersistentStore::Entry> saves;

    // "replay format=1 ...", without a line end.
    std::string ToLine() const;
    // The fields after the keyword; false with what is wrong in `error`.
    bool Parse(const std::string& fields, std::string& error);
    // Empty when this build plays the replay as it was recorded; otherwise why it does not.
    std::string Refusal(const std::string& thisGame, const std::string& thisData) const;

    // A run about to start from `store`: its saved data, upgrades and skin. The caller adds the
    // mode and the difficulty it plays.
    static ReplayHeader Capture(uint64_t seed, const std::string& stage, PersistentStore& store);
    // Puts the saved data the run started from into an empty store.
    void Restore(PersistentStore& store) const;

    // A digest of the stage and template files under `assetsDir`.
    static std::string DataDigest(const std::string& assetsDir);
    // Sixteen hex digits that change with any byte of `bytes`.
    static std::string Fingerprint(const std::string& bytes);
};

}  // namespace mega
