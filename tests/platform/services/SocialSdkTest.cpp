/*
 * Takes a SocialSdk through start-up and checks what a caller sees through the two callbacks given
 * to Init. Completion runs before Init returns, with or without an app id, so start-up code can
 * carry on either way. Until an Init succeeds, visibility reports and activations are dropped.
 */
#include "platform/services/SocialSdk.hpp"

#include "platform/core/Debug.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace mega {
namespace {

struct Handlers {
    int completions = 0;
    bool initializedInCompletion = false;
    std::vector<bool> shown;

    void Init(SocialSdk& sdk) {
        // Both lambdas keep this, and the first also refers to sdk, so a Handlers must stay at its
        // address while the SDK may still call it.
        sdk.Init(
            [this, &sdk] {
                ++completions;
                initializedInCompletion = sdk.IsInitialized();
            },
            [this](bool isGameShown) { shown.push_back(isGameShown); });
    }
};

TEST(SocialSdkTest, InitialisesOnceWithAnAppId) {
    SocialSdk sdk;
    sdk.SetAppId("1234567890");
    Handlers first;
    first.Init(sdk);
    EXPECT_EQ(first.completions, 1);
    EXPECT_TRUE(first.initializedInCompletion);

    // The flag reaches the handler unchanged: false arrives as false, true as true.
    sdk.NotifyHidden(false);
    sdk.NotifyHidden(true);
    EXPECT_EQ(first.shown, (std::vector<bool>{false, true}));

    // Later stages must not initialise again; a stray call keeps the first handlers.
    LogCapture log;
    Handlers second;
    second.Init(sdk);
    EXPECT_EQ(second.completions, 0);
    EXPECT_EQ(log.Count(), 1);
    sdk.NotifyHidden(false);
    EXPECT_TRUE(second.shown.empty());
    EXPECT_EQ(first.shown.size(), 3u);

    sdk.ActivateApp();
    sdk.ActivateApp();
    EXPECT_EQ(sdk.ActivationCount(), 2);
}

TEST(SocialSdkTest, WithoutAnAppIdInitFailsButStillCompletes) {
    SocialSdk sdk;
    Handlers handlers;
    handlers.Init(sdk);
    EXPECT_EQ(handlers.completions, 1);
    EXPECT_FALSE(handlers.initializedInCompletion);
    EXPECT_FALSE(sdk.IsInitialized());

    // Capturing starts after the failed Init, so the one line counted comes from the two calls
    // below.
    LogCapture log;
    sdk.NotifyHidden(false);
    sdk.ActivateApp();
    EXPECT_TRUE(handlers.shown.empty());
    EXPECT_EQ(sdk.ActivationCount(), 0);
    EXPECT_EQ(log.Count(), 1);

    // Configured later in the run, a new attempt succeeds.
    sdk.SetAppId("1234567890");
    handlers.Init(sdk);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(handlers.completions, 2);
}

TEST(SocialSdkTest, CurrentLivesAcrossStages) {
    // With null set, Current() still yields a usable instance. The earlier one is put back at the
    // end.
    auto previous = SocialSdk::SetCurrent(nullptr);
    SocialSdk::Current().SetAppId("42");
    Handlers handlers;
    handlers.Init(SocialSdk::Current());
    EXPECT_TRUE(SocialSdk::Current().IsInitialized());
    EXPECT_EQ(SocialSdk::Current().AppId(), "42");
    SocialSdk::SetCurrent(std::move(previous));
}

}  // namespace
}  // namespace mega
