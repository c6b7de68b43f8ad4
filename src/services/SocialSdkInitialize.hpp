#pragma once
// Starts the social SDK once per run and tells it the app was activated; later stages only
// activate. While the SDK covers the game, game time stands still.
#include "platform/core/Component.hpp"

namespace mega {

class SocialSdkInitialize : public Component {
public:
    // The SDK outlives every stage, so its handlers hold no reference to a component: they act
    // on the SDK and the game clock only.
    static void InitCallback();
    static void OnHideApp(bool isGameShown);

    void Awake() override;
};

}  // namespace mega
