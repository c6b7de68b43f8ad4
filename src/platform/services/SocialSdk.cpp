#include "platform/services/SocialSdk.hpp"

#include "platform/core/Debug.hpp"

namespace mega {

namespace {
std::unique_ptr<SocialSdk>& CurrentSdk() {
    static std::unique_ptr<SocialSdk> sdk;
    return sdk;
}
}  // namespace

SocialSdk& SocialSdk::Current() {
    auto& sdk = CurrentSdk();
    if (!sdk) sdk = std::make_unique<SocialSdk>();
    return *sdk;
}

// Returns the former instance, possibly null; after setting null, Current creates a default one.
std::unique_ptr<SocialSdk> SocialSdk::SetCurrent(std::unique_ptr<SocialSdk> sdk) {
    std::swap(CurrentSdk(), sdk);
    return sdk;
}

void SocialSdk::Init(InitHandler onInitComplete, HideHandler onHideUnity) {
    if (initialized_) {
        Debug::LogWarning("Social SDK: already initialised; Init is needed only once");
        return;
    }
    // Without an app id the SDK stays uninitialised, yet the callback still runs, so callers
    // waiting for it can go on.
    if (!appId_.empty()) {
        initialized_ = true;
        onHide_ = std::move(onHideUnity);
    }
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() {
    if (!initialized_) {
        Debug::LogWarning("Social SDK: ActivateApp called before a successful Init");
        return;
    }
    ++activations_;
}

void SocialSdk::NotifyHidden(bool shown) {
    if (initialized_ && onHide_) onHide_(shown);
}

}  // namespace mega
