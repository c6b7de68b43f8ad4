#pragma once
// Tweens of UI controls on the game's tween engine. Their target key is the control itself (not
// its object), so killing the tweens of a transform leaves those of its labels and images
// running, and DOKill(control) stops only the control's own. In safe mode a tween of a
// destroyed control is killed silently.
#include "platform/core/Math.hpp"
#include "platform/tween/Tweener.hpp"

namespace mega {

class Text;
class Image;

// The whole colour, alpha included.
Tweener& DOColor(Text& text, Color end, float duration);
Tweener& DOColor(Image& image, Color end, float duration);
// Alpha only; the colour stays free for other tweens.
Tweener& DOFade(Text& text, float endAlpha, float duration);
Tweener& DOFade(Image& image, float endAlpha, float duration);
// The image's fill amount, clamped to 0..1 by the image.
Tweener& DOFillAmount(Image& image, float endFill, float duration);
// Kills the control's tweens; returns how many.
int DOKill(Text& text, bool complete = false);
int DOKill(Image& image, bool complete = false);

}  // namespace mega
