#pragma once
// Haptic impacts. A backend (gamepad rumble in the windowed build) plays them; without one
// they are recorded, so headless runs and tests can see what would have been felt.
#include <functional>
#include <cstddef>
#include <vector>

namespace mega {

enum class HapticImpact { Medium, Heavy };

class Haptics {
public:
    using Backend = std::function<void(HapticImpact)>;

    static void Play(HapticImpact impact);
    // An empty backend goes back to recording.
    static void SetBackend(Backend backend);
    // Without a device, impacts are recorded instead (the latest kRecordedCapacity of them).
    static constexpr size_t kRecordedCapacity = 1024;
    static const std::vector<HapticImpact>& Recorded();
    static void ClearRecorded();
};

}  // namespace mega
