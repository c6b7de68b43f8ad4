#pragma once
// A local stand-in for a platform social SDK: initialised once per run, told when the app is
// activated, and able to cover the game (the windowed backend reports focus changes here).
#include <functional>
#include <memory>
#include <string>

namespace mega {

class SocialSdk {
public:
    using InitHandler = std::function<void()>;
    using HideHandler = std::function<void(bool isGameShown)>;

    // The shared SDK; it lives for the whole run so that stages after the first find it ready.
    static SocialSdk& Current();
    static std::unique_ptr<SocialSdk> SetCurrent(std::unique_ptr<SocialSdk> sdk);

    bool IsInitialized() const { return initialized_; }
    // Initialises with the configured application id, then calls onInitComplete. Without an
    // id it stays uninitialised (the handler still runs and can tell). A second call after a
    // successful one is ignored.
    void Init(InitHandler onInitComplete, HideHandler onHideUnity);
    void ActivateApp();
    int ActivationCount() const { return activations_; }

    // The SDK covers (shown = false) or uncovers the game.
    void NotifyHidden(bool shown);

    // Set by the app from its settings; code carries no id of its own.
    void SetAppId(std::string appId) { appId_ = std::move(appId); }
    const std::string& AppId() const { return appId_; }

private:
    std::string appId_;
    HideHandler onHide_;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace mega
