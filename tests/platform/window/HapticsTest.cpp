/*
 * Checks that an impact is recorded while no backend is plugged in and goes to the backend instead
 * once there is one, and that switching haptics off stops both routes. Record, backend and switch
 * are static state, so the tests put them back before they end.
 */
#include "platform/window/Haptics.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mega {
namespace {

TEST(HapticsTest, RecordsWithoutBackendAndRoutesToOneWhenPlugged) {
    Haptics::ClearRecorded();
    Haptics::Play(HapticImpact::Medium);
    Haptics::Play(HapticImpact::Heavy);
    EXPECT_EQ(Haptics::Recorded(), (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Heavy}));

    std::vector<HapticImpact> rumbled;
    Haptics::SetBackend([&rumbled](HapticImpact impact) { rumbled.push_back(impact); });
    Haptics::Play(HapticImpact::Heavy);
    Haptics::SetBackend({});
    EXPECT_EQ(rumbled, (std::vector<HapticImpact>{HapticImpact::Heavy}));
    // Still the first two: what the backend took is not recorded as well.
    EXPECT_EQ(Haptics::Recorded().size(), 2u);

    Haptics::ClearRecorded();
    EXPECT_TRUE(Haptics::Recorded().empty());
}

TEST(HapticsTest, SwitchedOffNothingIsFeltOrRecorded) {
    Haptics::ClearRecorded();
    int rumbles = 0;
    Haptics::SetBackend([&rumbles](HapticImpact) { ++rumbles; });
    Haptics::SetEnabled(false);
    Haptics::Play(HapticImpact::Heavy);
    Haptics::SetBackend({});
    // No backend now, so this tries the recording route.
    Haptics::Play(HapticImpact::Medium);
    Haptics::SetEnabled(true);
    EXPECT_EQ(rumbles, 0);
    EXPECT_TRUE(Haptics::Recorded().empty());
    Haptics::Play(HapticImpact::Medium);
    EXPECT_EQ(Haptics::Recorded().size(), 1u);
    Haptics::ClearRecorded();
}

}  // namespace
}  // namespace mega
