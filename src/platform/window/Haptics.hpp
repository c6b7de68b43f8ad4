#pragma once
// Haptic impacts. A backend (gamepad rumble in the windowed build) plays them; without one
// they are recorded, so headless runs and tests can see what would have been felt. The player
// can switch vibration off: then nothing is played or recorded.
#include <cstddef>
#include <functional>
#include <vector>

namespace mega {

enum class HapticImpact { Medium, Heavy };

class Haptics {
public:
    using Backend = std::function<void(HapticImpact)>;

    static void Play(HapticImpact impact);
    // An empty backend goes back to recording.
    static void SetBackend(Backend backend);
    static void SetEnabled(bool enabled);
    static bool enabled();
    // Without a device, impacts are recorded instead (the latest kRecordedCapacity of them).
    static constexpr size_t kRecordedCapacity = 1024;
    static const std::vector<HapticImpact>& Recorded();
    static void ClearRecorded();
};

}  // namespace mega
