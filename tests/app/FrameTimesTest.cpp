// Frame time figures for the report: exact for short runs, bounded in memory for long ones.
#include <gtest/gtest.h>

#include "app/FrameTimes.hpp"

namespace mega {
namespace {

TEST(FrameTimesTest, ShortRunsAreExact) {
    FrameTimes t;
    for (double ms : {4.0, 1.0, 3.0, 2.0}) t.Add(ms);
    EXPECT_EQ(t.count(), 4u);
    EXPECT_DOUBLE_EQ(t.Mean(), 2.5);
    EXPECT_DOUBLE_EQ(t.Median(), 2.5);
    EXPECT_DOUBLE_EQ(t.Percentile(1), 4.0);
}

// Hours of frames: the count and the mean stay exact, the percentiles come from a fair sample.
TEST(FrameTimesTest, LongRunsKeepASampleOfEveryFrame) {
    FrameTimes t;
    const size_t frames = FrameTimes::kMaxSamples * 20;
    // The first half of the run takes 1 ms a frame, the second half 3 ms.
    for (size_t i = 0; i < frames; ++i) t.Add(i < frames / 2 ? 1.0 : 3.0);
    EXPECT_EQ(t.count(), frames);
    EXPECT_DOUBLE_EQ(t.Mean(), 2.0);
    EXPECT_DOUBLE_EQ(t.Percentile(0.25), 1.0) << "early frames are still in the sample";
    EXPECT_DOUBLE_EQ(t.Percentile(0.75), 3.0);
}

}  // namespace
}  // namespace mega
