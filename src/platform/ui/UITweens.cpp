/*
 * Animates the colour, alpha and fill of UI controls through the global tween engine. A getter and
 * a setter are built over a Handle and passed to the engine, then Own ties the resulting tween to
 * its control. The control's address serves as the tween's target, which is what DOKill passes to
 * stop it.
 */
#include "platform/ui/UITweens.hpp"

#include <memory>

#include "platform/tween/TweenEngine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace mega {
namespace {

// The control as the tween's closures see it: reads and writes stop once it is freed.
template <class C>
struct Handle {
    // Weak, so a running tween does not keep the control alive. The raw pointer beside it may be
    // followed only while a lock on this succeeds.
    std::weak_ptr<Component> owner;
    C* control;

    template <class F>
    void With(F&& f) const {
        if (auto o = owner.lock()) f(*control);
    }
    template <class T, class F>
    T Read(F&& f) const {
        auto o = owner.lock();
        // A freed control reads as a default value, since the getter has to return something.
        return o ? f(*control) : T{};
    }
};

template <class C>
Handle<C> HandleOf(C& control) {
    return {control.SharedFromThis(), &control};
}

template <class C>
Tweener& Own(Tweener& tween, const Handle<C>& h) {
    tween.SetTarget(h.control);
    // A destroyed control can still be held in memory by another owner, so a successful lock alone
    // does not count as alive.
    tween.SetTargetAlive([owner = h.owner] {
        auto o = owner.lock();
        return o && !o->IsDestroyed();
    });
    return tween;
}

template <class C>
Tweener& ColorTween(C& control, Color end, float duration) {
    auto h = HandleOf(control);
    TweenEngine::Getter<Color> get = [h] { return h.template Read<Color>([](C& c) { return c.color; }); };
    TweenEngine::Setter<Color> set = [h](Color v) { h.With([v](C& c) { c.color = v; }); };
    return Own(TweenEngine::Global().To(get, set, end, duration), h);
}

template <class C>
Tweener& AlphaTween(C& control, float end, float duration) {
    auto h = HandleOf(control);
    TweenEngine::Getter<float> get = [h] { return h.template Read<float>([](C& c) { return c.color.a; }); };
    // Writes alpha alone, so colour channels changed during the fade are kept.
    TweenEngine::Setter<float> set = [h](float a) { h.With([a](C& c) { c.color.a = a; }); };
    return Own(TweenEngine::Global().To(get, set, end, duration), h);
}

}  // namespace

Tweener& DOColor(Text& text, Color end, float duration) { return ColorTween(text, end, duration); }
Tweener& DOColor(Image& image, Color end, float duration) { return ColorTween(image, end, duration); }
Tweener& DOFade(Text& text, float endAlpha, float duration) { return AlphaTween(text, endAlpha, duration); }
Tweener& DOFade(Image& image, float endAlpha, float duration) { return AlphaTween(image, endAlpha, duration); }

Tweener& DOFillAmount(Image& image, float endFill, float duration) {
    auto h = HandleOf(image);
    TweenEngine::Getter<float> get = [h] { return h.Read<float>([](Image& i) { return i.fillAmount(); }); };
    TweenEngine::Setter<float> set = [h](float v) { h.With([v](Image& i) { i.SetFillAmount(v); }); };
    return Own(TweenEngine::Global().To(get, set, endFill, duration), h);
}

// The address matches the target set by Own, whichever kind of tween it was.
int DOKill(Text& text, bool complete) { return TweenEngine::Global().Kill(&text, complete); }
int DOKill(Image& image, bool complete) { return TweenEngine::Global().Kill(&image, complete); }

}  // namespace mega
