/*
 * Starts tweens that move, turn, scale, shake or punch a Transform by handing the global tween
 * engine closures that read and write one of its properties. Each starter wraps the transform in a
 * Handle, builds the accessors from it and passes the new tween through Own, which tags it with
 * the game object and a liveness test. The closures hold weak references, so a running tween does
 * not keep its object alive. DOKill looks tweens up by the same game object pointer.
 */
#include "platform/tween/TransformTweens.hpp"

#include <memory>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TweenEngine.hpp"

namespace mega {
namespace {

// The transform as the tween's closures see it: reads and writes stop once its object is freed.
struct Handle {
    std::weak_ptr<GameObject> object;
    // A raw pointer that may be used only while object can be locked; both accessors below check
    // that first.
    Transform* transform;

    template <class F>
    void With(F&& f) const {
        // The locked pointer keeps the object alive until f returns, even if f drops the last
        // other reference. Once the object is gone the write is skipped.
        if (auto o = object.lock()) f(*transform);
    }
    template <class T, class F>
    T Read(F&& f) const {
        auto o = object.lock();
        // A getter has to return something, so a freed object reads as a default-built T.
        return o ? f(*transform) : T{};
    }
};

Handle HandleOf(Transform& transform) { return {transform.gameObject().SharedFromThis(), &transform}; }

// The liveness test is stricter than Handle: an object marked as destroyed but still referenced
// somewhere counts as gone, though its accessors would still work. The weak pointer is copied into
// the closure because the test runs long after h has left scope.
Tweener& Own(Tweener& tween, const Handle& h) {
    tween.SetTarget(h.transform->gameObjectPtr());
    tween.SetTargetAlive([object = h.object] {
        auto o = object.lock();
        return o && !o->IsDestroyed();
    });
    return tween;
}

// This and the accessors below capture the Handle by value, since the engine calls them after the
// starter has returned.
TweenEngine::Getter<Vector3> Position(const Handle& h) {
    return [h] { return h.Read<Vector3>([](Transform& t) { return t.position(); }); };
}
TweenEngine::Getter<Vector3> LocalPosition(const Handle& h) {
    return [h] { return h.Read<Vector3>([](Transform& t) { return t.localPosition(); }); };
}
TweenEngine::Getter<Quaternion> Rotation(const Handle& h) {
    return [h] { return h.Read<Quaternion>([](Transform& t) { return t.rotation(); }); };
}
TweenEngine::Getter<Quaternion> LocalRotation(const Handle& h) {
    return [h] { return h.Read<Quaternion>([](Transform& t) { return t.localRotation(); }); };
}
TweenEngine::Getter<Vector3> LocalScale(const Handle& h) {
    return [h] { return h.Read<Vector3>([](Transform& t) { return t.localScale(); }); };
}
TweenEngine::Setter<Vector3> SetPosition(const Handle& h) {
    return [h](Vector3 v) { h.With([v](Transform& t) { t.SetPosition(v); }); };
}
TweenEngine::Setter<Vector3> SetLocalPosition(const Handle& h) {
    return [h](Vector3 v) { h.With([v](Transform& t) { t.SetLocalPosition(v); }); };
}
TweenEngine::Setter<Quaternion> SetRotation(const Handle& h) {
    return [h](Quaternion q) { h.With([q](Transform& t) { t.SetRotation(q); }); };
}
TweenEngine::Setter<Quaternion> SetLocalRotation(const Handle& h) {
    return [h](Quaternion q) { h.With([q](Transform& t) { t.SetLocalRotation(q); }); };
}
TweenEngine::Setter<Vector3> SetLocalScale(const Handle& h) {
    return [h](Vector3 v) { h.With([v](Transform& t) { t.SetLocalScale(v); }); };
}

TweenEngine& Engine() { return TweenEngine::Global(); }

}  // namespace

// Yields the game object's address, not the transform's, to match what Own sets as the target.
const void* TweenTarget(const Transform& transform) { return transform.gameObjectPtr(); }

Tweener& DOMove(Transform& transform, Vector3 end, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().To(Position(h), SetPosition(h), end, duration), h);
}

Tweener& DOMoveY(Transform& transform, float endY, float duration) {
    Handle h = HandleOf(transform);
    auto get = [h] { return h.Read<float>([](Transform& t) { return t.position().y; }); };
    // Reads the position anew at each update and replaces only y, so other code can move x and z
    // meanwhile: (2, 5, 0) with y = 3 becomes (2, 3, 0).
    auto set = [h](float y) {
        h.With([y](Transform& t) {
            Vector3 p = t.position();
            p.y = y;
            t.SetPosition(p);
        });
    };
    return Own(Engine().To(get, set, endY, duration), h);
}

Tweener& DOLocalMove(Transform& transform, Vector3 end, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().To(LocalPosition(h), SetLocalPosition(h), end, duration), h);
}

// Works like DOMoveY but on the position relative to the parent, so the object still follows a
// parent that moves.
Tweener& DOLocalMoveY(Transform& transform, float endY, float duration) {
    Handle h = HandleOf(transform);
    auto get = [h] { return h.Read<float>([](Transform& t) { return t.localPosition().y; }); };
    auto set = [h](float y) {
        h.With([y](Transform& t) {
            Vector3 p = t.localPosition();
            p.y = y;
            t.SetLocalPosition(p);
        });
    };
    return Own(Engine().To(get, set, endY, duration), h);
}

Tweener& DOJump(Transform& transform, Vector3 end, float jumpPower, int numJumps, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().Jump(Position(h), SetPosition(h), end, jumpPower, numJumps, duration), h);
}

// The end is given in Euler angles while the accessors deal in quaternions; the engine's RotateTo
// bridges the two.
Tweener& DORotate(Transform& transform, Vector3 endEuler, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().RotateTo(Rotation(h), SetRotation(h), endEuler, duration), h);
}

Tweener& DOLocalRotate(Transform& transform, Vector3 endEuler, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().RotateTo(LocalRotation(h), SetLocalRotation(h), endEuler, duration), h);
}

Tweener& DOScale(Transform& transform, Vector3 end, float duration) {
    Handle h = HandleOf(transform);
    return Own(Engine().To(LocalScale(h), SetLocalScale(h), end, duration), h);
}

// Scales evenly: an end of 1.5 becomes (1.5, 1.5, 1.5).
Tweener& DOScale(Transform& transform, float end, float duration) {
    return DOScale(transform, Vector3(end, end, end), duration);
}

// Applies the same strength to each axis, so 0.5 becomes (0.5, 0.5, 0.5).
Tweener& DOShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    return DOShakePosition(transform, duration, Vector3(strength, strength, strength), vibrato, randomness,
                           snapping, fadeOut);
}

// Shakes the local position, unlike DOMove and DOJump, which drive the world position.
Tweener& DOShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
    Handle h = HandleOf(transform);
    return Own(Engine().Shake(LocalPosition(h), SetLocalPosition(h), duration, strength, vibrato, randomness,
                              snapping, fadeOut),
               h);
}

Tweener& DOShakeRotation(Transform& transform, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return DOShakeRotation(transform, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Drives the local rotation and, unlike the position shake, has no snapping option.
Tweener& DOShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    Handle h = HandleOf(transform);
    return Own(Engine().ShakeRotation(LocalRotation(h), SetLocalRotation(h), duration, strength, vibrato,
                                      randomness, fadeOut),
               h);
}

Tweener& DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    Handle h = HandleOf(transform);
    return Own(Engine().Punch(LocalScale(h), SetLocalScale(h), punch, duration, vibrato, elasticity), h);
}

// The target is the whole game object, so this is not limited to one property: a move and a scale
// started here carry the same tag. The complete flag and the returned number are the engine's own.
int DOKill(Transform& transform, bool complete) { return Engine().Kill(TweenTarget(transform), complete); }

}  // namespace mega
