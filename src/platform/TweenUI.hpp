#pragma once
// Tweens of UI controls on the game's tween engine. Their target key is the control itself
// (not its object), so killing the tweens of a transform leaves those of its labels running.
#include "platform/Math.hpp"
#include "platform/Tweener.hpp"

namespace mega {

class Text;
class Image;

Tweener& DOColor(Text& text, Color end, float duration);
Tweener& DOFade(Text& text, float endAlpha, float duration);
Tweener& DOColor(Image& image, Color end, float duration);
Tweener& DOFade(Image& image, float endAlpha, float duration);
// Fill amount, clamped to 0..1 by the image.
Tweener& DOFillAmount(Image& image, float end, float duration);
int DOKill(Text& text, bool complete = false);
int DOKill(Image& image, bool complete = false);

}  // namespace mega
