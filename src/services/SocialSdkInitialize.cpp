/*
 * Brings up the social SDK when a component awakes. An SDK that is already initialized is
 * activated at once; otherwise Init is started and InitCallback does the activation when it is
 * called.
 */
#include "services/SocialSdkInitialize.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/SocialSdk.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(SocialSdkInitialize);

void SocialSdkInitialize::Awake() {
    SocialSdk& sdk = SocialSdk::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        sdk.Init(&SocialSdkInitialize::InitCallback, &SocialSdkInitialize::OnHideApp);
    }
}

void SocialSdkInitialize::InitCallback() {
    SocialSdk& sdk = SocialSdk::Current();
    // The callback alone does not mean success, so the state is checked again.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        Debug::Log("Failed to initialize the social SDK");
    }
}

// Sets the scale outright and does not remember the earlier one.
void SocialSdkInitialize::OnHideApp(bool isGameShown) { Time::SetTimeScale(isGameShown ? 1.f : 0.f); }

}  // namespace mega
