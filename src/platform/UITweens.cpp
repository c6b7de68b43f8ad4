/*
 * Builds tweens for labels and images out of a getter, a setter, an end value and a duration, all
 * run by the global tween engine. The closures reach the control through a weak handle, so a
 * running tween does not keep it alive. Own then gives the tween its target key and the test that
 * tells the engine whether the control still exists.
 */
#include "platform/UITweens.hpp"

#include <memory>

#include "platform/GameObject.hpp"
#include "platform/Image.hpp"
#include "platform/Text.hpp"
#include "platform/TweenEngine.hpp"

namespace mega {
namespace {

// The control as the tween's closures see it: reads and writes stop once it is freed.
template <class C>
struct Handle {
    std::weak_ptr<Component> component;
    // With and Read follow this raw pointer only while the weak pointer above is locked.
    C* control;

    template <class F>
    void With(F&& f) const {
        // The locked pointer keeps the control alive until f has returned.
        if (auto c = component.lock()) f(*control);
    }
    template <class T, class F>
    T Read(F&& f) const {
        auto c = component.lock();
        // A freed control reads as a default value, such as 0 for an alpha.
        return c ? f(*control) : T{};
    }
};

template <class C>
Handle<C> HandleOf(C& control) {
    return {control.SharedFromThis(), &control};
}

template <class C>
Tweener& Own(Tweener& tween, const Handle<C>& h) {
    tween.SetTarget(h.control->gameObjectPtr());
    tween.SetTargetAlive([component = h.component] {
        // Destroyed and freed are separate states: a destroyed control may still be held by a
        // shared pointer elsewhere, so a successful lock alone does not prove it usable.
        auto c = component.lock();
        return c && !c->IsDestroyed();
    });
    return tween;
}

}  // namespace

Tweener& DOColor(Text& text, Color end, float duration) {
    // The closures copy the handle because they outlive this call.
    auto h = HandleOf(text);
    auto get = [h] { return h.template Read<Color>([](Text& t) { return t.color; }); };
    auto set = [h](Color c) { h.With([c](Text& t) { t.color = c; }); };
    return Own(TweenEngine::Global().To(get, set, end, duration), h);
}

Tweener& DOFade(Image& image, float endAlpha, float duration) {
    auto h = HandleOf(image);
    auto get = [h] { return h.template Read<float>([](Image& i) { return i.alpha(); }); };
    auto set = [h](float a) { h.With([a](Image& i) { i.SetAlpha(a); }); };
    return Own(TweenEngine::Global().To(TweenEngine::Getter<float>(get), TweenEngine::Setter<float>(set), endAlpha,
                                        duration),
               h);
}

Tweener& DOFillAmount(Image& image, float endFill, float duration) {
    auto h = HandleOf(image);
    auto get = [h] { return h.template Read<float>([](Image& i) { return i.fillAmount(); }); };
    auto set = [h](float f) { h.With([f](Image& i) { i.SetFillAmount(f); }); };
    return Own(TweenEngine::Global().To(TweenEngine::Getter<float>(get), TweenEngine::Setter<float>(set), endFill,
                                        duration),
               h);
}

}  // namespace mega
