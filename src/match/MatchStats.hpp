#pragma once
// The tally of one match, kept from the class-wide events of everything that pays a monster,
// collapses, returns, breaks or wrecks: each monster's earnings by source and its kills, and the
// counts of the city and its population over all monsters. It listens for as long as it lives;
// Reset starts the next tally.
#include <array>
#include <vector>

#include "characters/EarningSource.hpp"
#include "platform/core/Ref.hpp"
#include "population/NPCType.hpp"

namespace mega {

class BaseCharacter;
class Building;
class CarDestroyEffector;
class UselessObject;

class MatchStats {
public:
    struct Earning {
        int experience = 0;
        int money = 0;
    };

    struct MonsterTally {
        std::array<Earning, kEarningSourceCount> bySource{};
        int kills = 0;

        const Earning& Of(EarningSource source) const { return bySource[static_cast<size_t>(source)]; }
        // Every source together: the monster's whole unscaled experience and money of the match.
        Earning Total() const;
    };

    struct Counts {
        int buildingsDestroyed = 0;
        int buildingsReturned = 0;
        int propsBroken = 0;
        int stickmenCrushed = 0;
        int unitsKilled = 0;  // foot and vehicle units
        int vehiclesWrecked = 0;
    };

    MatchStats();
    ~MatchStats();
    MatchStats(const MatchStats&) = delete;
    MatchStats& operator=(const MatchStats&) = delete;

    void Reset();
    // What `monster` earned since the last reset; all zero when it earned nothing.
    MonsterTally Of(const BaseCharacter& monster) const;
    const Counts& counts() const { return counts_; }
    // Wrecked vehicles still in their last flight: killed, though still in the world.
    int WrecksInFlight() const;

private:
    struct Entry {
        Ref<BaseCharacter> monster;  // held so that no later monster can take its address
        MonsterTally tally;
    };

    MonsterTally& TallyOf(BaseCharacter& monster);
    void OnEarned(BaseCharacter& monster, EarningSource source, int experience, int money);
    void OnBuildingCollapsed(Building& building);
    void OnBuildingReturned(Building& building);
    void OnPropBroken(UselessObject& prop);
    void OnVehicleWrecked(CarDestroyEffector& wreck, NPCType type);

    std::vector<Entry> entries_;
    std::vector<Ref<CarDestroyEffector>> wrecks_;
    Counts counts_;
};

}  // namespace mega
