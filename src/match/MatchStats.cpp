/*
 * Keeps a running score of one match by listening to class-wide events from construction to
 * destruction. A payment goes to the entry of the monster paid, created on its first payment, and
 * for some sources also raises a count shared by all monsters. The other events raise shared
 * counts, and a wrecked vehicle is remembered too so that its last flight can be followed. Reset
 * empties the tally but leaves the subscriptions in place, so one object can count match after
 * match.
 */
#include "match/MatchStats.hpp"

#include "characters/BaseCharacter.hpp"
#include "world/Building.hpp"
#include "world/CarDestroyEffector.hpp"
#include "world/UselessObject.hpp"
#include "platform/core/Math.hpp"

namespace mega {

MatchStats::Earning MatchStats::MonsterTally::Total() const {
    Earning total;
    for (const Earning& e : bySource) {
        total.experience = Mathf::SaturatingAdd(total.experience, e.experience);
        total.money = Mathf::SaturatingAdd(total.money, e.money);
    }
    return total;
}

MatchStats::MatchStats() {
    BaseCharacter::Earned.Subscribe(this, &MatchStats::OnEarned);
    Building::Collapsed.Subscribe(this, &MatchStats::OnBuildingCollapsed);
    Building::Returned.Subscribe(this, &MatchStats::OnBuildingReturned);
    UselessObject::Broken.Subscribe(this, &MatchStats::OnPropBroken);
    CarDestroyEffector::Wrecked.Subscribe(this, &MatchStats::OnVehicleWrecked);
}

// Mirrors the constructor line by line. The events are class-wide and outlive this object, so a
// subscription left behind would call into freed memory.
MatchStats::~MatchStats() {
    BaseCharacter::Earned.Unsubscribe(this, &MatchStats::OnEarned);
    Building::Collapsed.Unsubscribe(this, &MatchStats::OnBuildingCollapsed);
    Building::Returned.Unsubscribe(this, &MatchStats::OnBuildingReturned);
    UselessObject::Broken.Unsubscribe(this, &MatchStats::OnPropBroken);
    CarDestroyEffector::Wrecked.Unsubscribe(this, &MatchStats::OnVehicleWrecked);
}

void MatchStats::Reset() {
    entries_.clear();
    wrecks_.clear();
    counts_ = Counts{};
}

MatchStats::MonsterTally MatchStats::Of(const BaseCharacter& monster) const {
    for (const Entry& e : entries_)
        if (e.monster.get() == &monster) return e.tally;
    return MonsterTally{};
}

// The reference points into entries_, so it holds only until the next new monster is added or
// Reset runs.
MatchStats::MonsterTally& MatchStats::TallyOf(BaseCharacter& monster) {
    for (Entry& e : entries_)
        if (e.monster.get() == &monster) return e.tally;
    entries_.push_back({Ref<BaseCharacter>(&monster), MonsterTally{}});
    return entries_.back().tally;
}

// Stickmen and units pay exactly once per death, so their payments are also their death count.
void MatchStats::OnEarned(BaseCharacter& monster, EarningSource source, int experience, int money) {
    MonsterTally& tally = TallyOf(monster);
    // The source serves as the array index, so its value must lie below kEarningSourceCount.
    Earning& earning = tally.bySource[static_cast<size_t>(source)];
    earning.experience = Mathf::SaturatingAdd(earning.experience, experience);
    earning.money = Mathf::SaturatingAdd(earning.money, money);
    // Kills are counted per monster, one for each payment of that source, while stickmen and units
    // are counted over all monsters.
    if (source == EarningSource::Kills) ++tally.kills;
    if (source == EarningSource::Stickmen) ++counts_.stickmenCrushed;
    if (source == EarningSource::Units) ++counts_.unitsKilled;
}

void MatchStats::OnBuildingCollapsed(Building&) { ++counts_.buildingsDestroyed; }
void MatchStats::OnBuildingReturned(Building&) { ++counts_.buildingsReturned; }
void MatchStats::OnPropBroken(UselessObject&) { ++counts_.propsBroken; }
void MatchStats::OnVehicleWrecked(CarDestroyEffector& wreck, NPCType) {
    ++counts_.vehiclesWrecked;
    // Dropping finished wrecks before adding the new one keeps the list from growing over a long
    // match.
    std::erase_if(wrecks_, [](const Ref<CarDestroyEffector>& w) { return !w.Exists(); });
    wrecks_.push_back(Ref<CarDestroyEffector>(&wreck));
}

int MatchStats::WrecksInFlight() const {
    int flying = 0;
    // Wrecks that ended since the last wreck event are still listed, hence the test on each.
    for (const Ref<CarDestroyEffector>& wreck : wrecks_) flying += wreck.Exists() ? 1 : 0;
    return flying;
}

}  // namespace mega
