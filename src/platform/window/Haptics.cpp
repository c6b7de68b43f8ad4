/*
 * Sends each impact to the backend or, when none is set, to a bounded record, all through one
 * shared state.
 */
#include "platform/window/Haptics.hpp"

namespace mega {

namespace {
struct State {
    Haptics::Backend backend;
    std::vector<HapticImpact> recorded;
    bool enabled = true;
};

// Built on first use, so it is ready even for calls made during static initialisation.
State& S() {
    static State state;
    return state;
}
}  // namespace

void Haptics::Play(HapticImpact impact) {
    if (!S().enabled) return;
    if (S().backend) {
        S().backend(impact);
    } else {
        // Only the latest impacts: a headless run feels nothing and may last for hours.
        auto& recorded = S().recorded;
        // At 1024 entries the oldest 512 go at once, so the shifting is not repeated for every
        // impact.
        if (recorded.size() >= Haptics::kRecordedCapacity)
            recorded.erase(recorded.begin(), recorded.begin() + Haptics::kRecordedCapacity / 2);
        recorded.push_back(impact);
    }
}

void Haptics::SetBackend(Backend backend) { S().backend = std::move(backend); }
void Haptics::SetEnabled(bool enabled) { S().enabled = enabled; }
bool Haptics::enabled() { return S().enabled; }

const std::vector<HapticImpact>& Haptics::Recorded() { return S().recorded; }

void Haptics::ClearRecorded() { S().recorded.clear(); }

}  // namespace mega
