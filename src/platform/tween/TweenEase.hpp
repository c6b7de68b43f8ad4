#pragma once
// Easing curves of the tween engine: each maps linear progress t in [0, 1] to eased progress,
// 0 at t = 0 and 1 at t = 1 (the Back curves overshoot in between).
namespace mega {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
};

// The ease a tween gets when its builder sets none.
constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseEvaluate(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace mega
