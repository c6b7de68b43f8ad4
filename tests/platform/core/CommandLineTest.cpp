// The binary's command line: --autoplay takes an optional profile, so it may be followed by
// another flag or by its profile, and an unknown profile is a command-line error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/CommandLine.hpp"

namespace mega {
namespace {

std::optional<int> Parse(std::vector<std::string> args, AppOptions& options) {
    args.insert(args.begin(), "megastomp");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLineTest, AutoplayTakesAnOptionalProfile) {
    struct Case {
        std::vector<std::string> args;
        bool autoplay;
        const char* profile;
    };
    for (const Case& c : {Case{{"--headless"}, false, "good"}, Case{{"--autoplay"}, true, "good"},
                          Case{{"--autoplay", "--seed", "4"}, true, "good"},
                          Case{{"--autoplay", "idle", "--headless"}, true, "idle"},
                          Case{{"--autoplay=wanderer"}, true, "wanderer"}}) {
        AppOptions options;
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(Parse(c.args, options), std::nullopt);
        EXPECT_EQ(options.autoplay, c.autoplay);
        EXPECT_EQ(options.autoplayProfile, c.profile);
    }
}

TEST(CommandLineTest, ShopAndTimelineAndBadProfiles) {
    AppOptions options;
    EXPECT_EQ(Parse({"--autoplay", "good", "--shop", "--timeline", "t.jsonl"}, options), std::nullopt);
    EXPECT_TRUE(options.shop);
    EXPECT_EQ(options.timelineFile, "t.jsonl");
    AppOptions bad;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Parse({"--autoplay", "brilliant"}, bad), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("brilliant"), std::string::npos);
}

}  // namespace
}  // namespace mega
