/*
 * Averages the frame rate over each refresh period instead of showing single-frame values. Update
 * counts frames and time, and Refresh applies the setting and writes the text.
 */
#include "ui/FrameRateShower.hpp"

#include <cmath>
#include <string>

#include "economy/GameSettings.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(FrameRateShower);

// Zero sets only the visibility, since there is no measurement yet.
void FrameRateShower::Start() { Refresh(0); }

void FrameRateShower::Update() {
    ++frames_;
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ < kRefreshPeriod) return;
    // Divides by the time actually elapsed, not the nominal period: 31 frames in 0.52 s show as
    // 60.
    Refresh(static_cast<float>(frames_) / elapsed_);
    frames_ = 0;
    elapsed_ = 0;
}

void FrameRateShower::Refresh(float framesPerSecond) {
    if (!txt_FrameRate.Exists()) return;
    bool shown = GameSettings::Load().showFrameRate;
    txt_FrameRate->SetEnabled(shown);
    if (shown && framesPerSecond > 0)
        txt_FrameRate->SetText(std::to_string(static_cast<int>(std::lround(framesPerSecond))) + " FPS");
}

void FrameRateShower::Reflect(FieldBinder& f) { f("txt_FrameRate", txt_FrameRate); }

}  // namespace mega
