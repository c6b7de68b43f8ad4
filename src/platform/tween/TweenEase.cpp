/*
 * Turns linear progress into eased progress with pure functions that share no state. EaseEvaluate
 * clamps t to 0..1 before it picks a curve, so the helpers see no other input from it. The
 * two-part curves meet at 0.5 when t = 0.5, and OutBack is InBack run backwards.
 */
#include "platform/tween/TweenEase.hpp"

#include <cmath>

#include "platform/core/Math.hpp"

namespace mega {
namespace {
// Sets how far the Back curves leave 0..1: InBack(0.5) is 0.25 * (1.35079 - 1.70158), about
// -0.088.
constexpr float kBackOvershoot = 1.70158f;

// The bare formula gives 2^-10, about 0.001, at t = 0; the guard makes the start exactly 0.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10.f * (t - 1)); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10.f * t); }
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10) : 1 - 0.5f * std::pow(2.f, -20.f * t + 10);
}
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
float InOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t); }
float InBack(float t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
float OutBack(float t) { return 1 - InBack(1 - t); }
}  // namespace

float EaseEvaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * Mathf::PI));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return InOutQuad(t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic: return InOutCubic(t);
        case Ease::InExpo: return InExpo(t);
        case Ease::OutExpo: return OutExpo(t);
        case Ease::InOutExpo: return InOutExpo(t);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return OutBack(t);
    }
    // A value outside the enum falls back to linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Must keep the order of the Ease enum, since the enum value is the index.
    static const char* const names[] = {"Linear",    "InSine",   "OutSine",    "InOutSine", "InQuad",
                                        "OutQuad",   "InOutQuad", "InCubic",   "OutCubic",  "InOutCubic",
                                        "InExpo",    "OutExpo",  "InOutExpo",  "InBack",    "OutBack"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : "Unknown";
}

}  // namespace mega
