#pragma once
// Tweens of UI controls on the game's tween engine. Like the transform tweens, their target key
// is the control's scene object (TweenEngine::Kill(&gameObject) stops them with the object's
// other tweens), and in safe mode a tween of a destroyed control is killed silently.
#include "platform/Math.hpp"
#include "platform/Tweener.hpp"

namespace mega {

class Text;
class Image;

// The label's colour, alpha included.
Tweener& DOColor(Text& text, Color end, float duration);
// The image's alpha only; its colour stays free.
Tweener& DOFade(Image& image, float endAlpha, float duration);
// The image's fill amount (clamped to 0..1 as every fill is).
Tweener& DOFillAmount(Image& image, float endFill, float duration);

}  // namespace mega
