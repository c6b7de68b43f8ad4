#include "platform/window/Haptics.hpp"

namespace mega {

namespace {
struct State {
    Haptics::Backend backend;
    std::vector<HapticImpact> recorded;
    bool enabled = true;
};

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
        S().recorded.push_back(impact);
    }
}

void Haptics::SetBackend(Backend backend) { S().backend = std::move(backend); }
void Haptics::SetEnabled(bool enabled) { S().enabled = enabled; }
bool Haptics::enabled() { return S().enabled; }

const std::vector<HapticImpact>& Haptics::Recorded() { return S().recorded; }

void Haptics::ClearRecorded() { S().recorded.clear(); }

}  // namespace mega
