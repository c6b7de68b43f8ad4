#pragma once
// The frame rate counter in a corner of the screen, shown while the player's "show frame rate"
// setting is on. It counts frames over real time (a paused game still draws) and refreshes
// twice a second, reading the setting then.
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

namespace mega {

class FrameRateShower : public Component {
public:
    static constexpr float kRefreshPeriod = 0.5f;

    Ref<Text> txt_FrameRate;

    void Start() override;
    void Update() override;
    void Reflect(FieldBinder& f) override;

private:
    void Refresh(float framesPerSecond);

    int frames_ = 0;
    float elapsed_ = 0;
};

}  // namespace mega
