/*
 * Creates, steps and retires the game's tweens. A value builder takes a tweener from Spawn, which
 * reuses a pooled one or allocates, and hands it two closures over one shared state: the first
 * reads the start value, the second writes the value for progress k. Update advances what active_
 * holds, and RemoveFinished passes killed and completed tweens to Despawn for reuse or deletion.
 * Callbacks may create or kill tweens in the middle of a walk, so removal waits until busy_ is
 * back at 0. A nested tween leaves active_ and belongs to its sequence.
 */
#include "platform/tween/TweenEngine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/Scene.hpp"

namespace mega {
namespace {

// The game's engine advances with every scene frame.
[[maybe_unused]] const bool kFrameHookAdded =
    (Scene::AddFrameHook([](float scaledDelta) { TweenEngine::Global().Update(scaledDelta); }), true);

// Bounds the offset list of one shake or punch: 200 s at vibrato 10 would need 2000 points and
// gets 1000, spread over the same duration.
constexpr int kMaxShakePoints = 1000;

// Held by shared_ptr in both closures of a tween, so the start value stored by the first is the
// one the second interpolates from.
template <class T>
struct ValueState {
    TweenEngine::Getter<T> get;
    TweenEngine::Setter<T> set;
    T start{};
    T end{};
};

// Picks the height z and the angle around the axis separately, which spreads directions evenly
// over the sphere when the source is uniform. The max keeps the square root defined if an injected
// source returns a z beyond 1.
Vector3 RandomUnitVector(TweenEngine& engine) {
    float z = engine.RandomRange(-1, 1);
    float phi = engine.RandomRange(0, 360) * Mathf::Deg2Rad;
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// `v` turned by up to `randomness` degrees about a random axis across it.
Vector3 Turn(TweenEngine& engine, Vector3 v, float randomness) {
    if (randomness <= 0) return v;
    Vector3 axis = Vector3::Cross(v, RandomUnitVector(engine)).Normalized();
    // A random vector parallel to v leaves no axis, so up is tried next; when v itself lies along
    // up, or is zero, right is used.
    if (axis.SqrMagnitude() == 0) axis = Vector3::Cross(v, Vector3::up()).Normalized();
    if (axis.SqrMagnitude() == 0) axis = Vector3::right();
    return Quaternion::AngleAxis(engine.RandomRange(-randomness, randomness), axis) * v;
}

// Vibrato counts points per second: 0.5 s at 10 gives 5. At least 2 are needed, because Fade
// divides by count - 1 and the last point is kept for the rest pose.
int PointCount(float duration, int vibrato) {
    float n = static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.f);
    return std::clamp(static_cast<int>(n), 2, kMaxShakePoints);
}

// With 5 points the factors run 1, 0.75, 0.5, 0.25, 0.
float Fade(int i, int count, bool fadeOut) {
    return fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.f;
}

// Each point reverses the last direction, turned at random; the last point is the rest pose.
std::vector<Vector3> ShakeOffsets(TweenEngine& engine, float duration, Vector3 strength, int vibrato,
                                  float randomness, bool fadeOut) {
    const int count = PointCount(duration, vibrato);
    std::vector<Vector3> offsets(count);
    Vector3 dir = RandomUnitVector(engine);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0) dir = Turn(engine, -dir, randomness);
        // Strength and fade scale only the stored offset; dir stays unscaled, so they do not build
        // up from point to point.
        offsets[i] = Vector3::Scale(dir, strength) * Fade(i, count, fadeOut);
    }
    return offsets;
}

// Even points go along the punch and odd ones against it. Five points at elasticity 1 give 1,
// -0.75, 0.5, -0.25 and 0 times the punch; at elasticity 0 the odd points lie on the start value,
// so nothing swings past it.
std::vector<Vector3> PunchOffsets(Vector3 punch, float duration, int vibrato, float elasticity) {
    const int count = PointCount(duration, vibrato);
    std::vector<Vector3> offsets(count);
    for (int i = 0; i < count - 1; ++i)
        offsets[i] = punch * (Fade(i, count, true) * ((i & 1) ? -Mathf::Clamp01(elasticity) : 1.f));
    return offsets;
}

// The offset at progress k along straight segments from zero through every point in turn.
Vector3 AlongPoints(const std::vector<Vector3>& points, float k) {
    // The list must not be empty; PointCount sees to that. With 5 points, k = 0.5 gives along =
    // 2.5, halfway from points[1] to points[2]. At k = 1 the index would be 5, so it is held at 4
    // and the fraction becomes 1, which lands on the last point.
    const int count = static_cast<int>(points.size());
    float along = Mathf::Clamp01(k) * static_cast<float>(count);
    int i = std::min(static_cast<int>(along), count - 1);
    Vector3 from = i == 0 ? Vector3::zero() : points[i - 1];
    return Vector3::Lerp(from, points[i], along - static_cast<float>(i));
}

Vector3 Snap(Vector3 v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }

// The start value is read in the first closure, not here, so a delayed tween sets off from
// wherever the value is by then.
template <class T, class Lerp>
void SetupValue(Tweener& t, float duration, TweenEngine::Getter<T> get, TweenEngine::Setter<T> set, T end,
                Lerp lerp) {
    auto s = std::make_shared<ValueState<T>>();
    s->get = std::move(get);
    s->set = std::move(set);
    s->end = end;
    t.Setup(
        duration, [s] { s->start = s->get(); }, [s, lerp](float k) { s->set(lerp(s->start, s->end, k)); });
}

}  // namespace

TweenEngine::TweenEngine() = default;

TweenEngine::~TweenEngine() = default;

// Built on first use, so code that runs during static initialisation in another source file can
// already call it.
TweenEngine& TweenEngine::Global() {
    static TweenEngine engine;
    return engine;
}

TweenEngine& TweenEngine::Init(bool recycle, bool safeMode, bool verbose) {
    recycle_ = recycle;
    safeMode_ = safeMode;
    verbose_ = verbose;
    initialized_ = true;
    // Turning recycling off frees the spare objects at once; live tweens are not touched.
    if (!recycle_) {
        freeTweeners_.clear();
        freeSequences_.clear();
    }
    return *this;
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    if (!initialized_) Init();
    // Spawn grows a capacity by doubling it, which would never leave 0, hence the minimum of 1.
    tweenCapacity_ = std::max(tweens, 1);
    sequenceCapacity_ = std::max(sequences, 1);
    if (!recycle_) return;
    // Allocate the pools up front so a busy frame does not.
    freeTweeners_.reserve(tweenCapacity_);
    // Live tweens count towards the capacity: with a capacity of 200, 30 live and 20 spare, 150
    // are made. Lowering the capacity makes none and drops none.
    while (liveTweeners_ + static_cast<int>(freeTweeners_.size()) < tweenCapacity_)
        freeTweeners_.push_back(std::make_unique<Tweener>());
    freeSequences_.reserve(sequenceCapacity_);
    while (liveSequences_ + static_cast<int>(freeSequences_.size()) < sequenceCapacity_)
        freeSequences_.push_back(std::make_unique<TweenSequence>());
    active_.reserve(tweenCapacity_ + sequenceCapacity_);
}

void TweenEngine::SetSeed(uint32_t seed) { rng_.seed(seed); }

// Both ends can be returned, since u runs from 0 to 1 inclusive. An injected source replaces the
// seeded generator completely, so the seed then has no effect.
float TweenEngine::RandomRange(float minInclusive, float maxInclusive) {
    if (randomSource_) return randomSource_(minInclusive, maxInclusive);
    double u = static_cast<double>(rng_() - rng_.min()) / static_cast<double>(rng_.max() - rng_.min());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

// Reaching the capacity is not an error: at 200 live tweens it becomes 400 and the new one is
// still made. The live count goes down again only in Despawn.
template <class T>
T& TweenEngine::Spawn(std::vector<std::unique_ptr<T>>& pool, int& live, int& capacity, const char* kind) {
    if (!initialized_) Init();
    if (live >= capacity) {
        int grown = capacity * 2;
        Debug::Log("Tween engine: " + std::string(kind) + " capacity " + std::to_string(capacity) +
                   " reached, raised to " + std::to_string(grown));
        capacity = grown;
    }
    std::unique_ptr<T> tween;
    if (!pool.empty()) {
        tween = std::move(pool.back());
        pool.pop_back();
    } else {
        tween = std::make_unique<T>();
    }
    tween->engine_ = this;
    ++live;
    // Taken before the pointer moves into active_. The vector may reallocate later, but that moves
    // only the pointers, so the reference stays good until the tween is despawned.
    T& ref = *tween;
    active_.push_back(std::move(tween));
    return ref;
}

Tweener& TweenEngine::NewTweener() { return Spawn(freeTweeners_, liveTweeners_, tweenCapacity_, "tween"); }

TweenSequence& TweenEngine::Sequence() {
    return Spawn(freeSequences_, liveSequences_, sequenceCapacity_, "sequence");
}

Tweener& TweenEngine::To(Getter<float> get, Setter<float> set, float end, float duration) {
    Tweener& t = NewTweener();
    SetupValue<float>(t, duration, std::move(get), std::move(set), end, Mathf::LerpUnclamped);
    return t;
}

Tweener& TweenEngine::To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float duration) {
    Tweener& t = NewTweener();
    SetupValue<Vector3>(t, duration, std::move(get), std::move(set), end, Vector3::Lerp);
    return t;
}

Tweener& TweenEngine::To(Getter<Color> get, Setter<Color> set, Color end, float duration) {
    Tweener& t = NewTweener();
    SetupValue<Color>(t, duration, std::move(get), std::move(set), end, Color::Lerp);
    return t;
}

Tweener& TweenEngine::RotateTo(Getter<Quaternion> get, Setter<Quaternion> set, Vector3 endEuler, float duration) {
    return RotateTo(std::move(get), std::move(set), Quaternion::Euler(endEuler), duration);
}

// Writes the end itself once k reaches 1, so no rounding from Slerp is left in the final pose.
// That end may carry the flipped sign chosen at the start, which is the same rotation.
Tweener& TweenEngine::RotateTo(Getter<Quaternion> get, Setter<Quaternion> set, Quaternion end, float duration) {
    Tweener& t = NewTweener();
    auto s = std::make_shared<ValueState<Quaternion>>();
    s->get = std::move(get);
    s->set = std::move(set);
    s->end = end.Normalized();
    t.Setup(
        duration,
        [s] {
            s->start = s->get().Normalized();
            // q and -q are the same rotation; pick the one nearer the start.
            if (Quaternion::Dot(s->start, s->end) < 0) s->end = {-s->end.x, -s->end.y, -s->end.z, -s->end.w};
        },
        [s](float k) { s->set(k >= 1 ? s->end : Quaternion::Slerp(s->start, s->end, k)); });
    return t;
}

Tweener& TweenEngine::Jump(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float height, int jumps,
                           float duration) {
    Tweener& t = NewTweener();
    auto s = std::make_shared<ValueState<Vector3>>();
    s->get = std::move(get);
    s->set = std::move(set);
    s->end = end;
    const int hops = std::max(jumps, 1);
    t.Setup(
        duration, [s] { s->start = s->get(); },
        [s, hops, height](float k) {
            Vector3 p = Vector3::Lerp(s->start, s->end, k);
            float along = Mathf::Clamp01(k) * static_cast<float>(hops);
            float f = k >= 1 ? 0.f : along - std::floor(along);
            // 4f(1 - f) is 0 at both ends of a hop and 1 in its middle. With 2 hops of height 3, k
            // = 0.25 gives f = 0.5 and adds 3, while k = 0.5 gives f = 0 and touches the straight
            // line.
            p.y += height * 4 * f * (1 - f);
            s->set(p);
        });
    return t;
}

template <class T>
Tweener& TweenEngine::Wobble(Getter<T> get, Setter<T> set, float duration, std::vector<Vector3> offsets,
                             std::function<T(T start, Vector3 offset)> apply) {
    Tweener& t = NewTweener();
    auto s = std::make_shared<ValueState<T>>();
    s->get = std::move(get);
    s->set = std::move(set);
    auto points = std::make_shared<std::vector<Vector3>>(std::move(offsets));
    t.Setup(
        duration, [s] { s->start = s->get(); },
        [s, points, apply = std::move(apply)](float k) {
            // The end writes the stored start value instead of applying a zero offset, because
            // snapping would round a start that is not on whole numbers.
            s->set(k >= 1 ? s->start : apply(s->start, AlongPoints(*points, k)));
        });
    // The default ease would crowd the swings into the early part of the duration; linear spaces
    // them evenly.
    t.SetEase(Ease::Linear);
    return t;
}

// The offsets are drawn when the shake is built, not when it starts, so the order of the builder
// calls decides which random numbers each one gets.
Tweener& TweenEngine::Shake(Getter<Vector3> get, Setter<Vector3> set, float duration, Vector3 strength,
                            int vibrato, float randomness, bool snapping, bool fadeOut) {
    return Wobble<Vector3>(std::move(get), std::move(set), duration,
                           ShakeOffsets(*this, duration, strength, vibrato, randomness, fadeOut),
                           [snapping](Vector3 start, Vector3 offset) {
                               Vector3 v = start + offset;
                               return snapping ? Snap(v) : v;
                           });
}

// Each offset is applied to the stored start rotation and not to the current one, so the turns do
// not add up from frame to frame.
Tweener& TweenEngine::ShakeRotation(Getter<Quaternion> get, Setter<Quaternion> set, float duration,
                                    Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return Wobble<Quaternion>(std::move(get), std::move(set), duration,
                              ShakeOffsets(*this, duration, strength, vibrato, randomness, fadeOut),
                              [](Quaternion start, Vector3 offset) { return start * Quaternion::Euler(offset); });
}

// Draws no random numbers. The full punch is reached after the first segment: 0.5 s at vibrato 10
// has 5 points, so that is at 0.1 s.
Tweener& TweenEngine::Punch(Getter<Vector3> get, Setter<Vector3> set, Vector3 punch, float duration, int vibrato,
                            float elasticity) {
    return Wobble<Vector3>(std::move(get), std::move(set), duration,
                           PunchOffsets(punch, duration, vibrato, elasticity),
                           [](Vector3 start, Vector3 offset) { return start + offset; });
}

// With a duration of 0 the tween is done on the first step that reaches the end of its delay, and
// its completion runs the callback. It has no target, so Kill(target) does not find it unless the
// caller sets one.
Tweener& TweenEngine::DelayedCall(float delay, std::function<void()> callback) {
    Tweener& t = NewTweener();
    t.Setup(0, nullptr, nullptr);
    t.SetDelay(delay);
    t.OnComplete(std::move(callback));
    return t;
}

void TweenEngine::Update(float scaledDelta) {
    // A callback that calls Update again must not advance the same tweens twice in one frame.
    if (updating_) return;
    const double dt = scaledDelta > 0 ? scaledDelta : 0;  // also drops NaN
    updating_ = true;
    ++busy_;
    const size_t count = active_.size();  // tweens made during this update wait for the next
    for (size_t i = 0; i < count; ++i) {
        Tween* t = active_[i].get();
        // A slot is null when a callback has just moved its tween into a sequence.
        if (!t || !t->IsActive() || t->paused_) continue;
        if (safeMode_ && !t->TargetAlive()) {
            t->killed_ = true;
            continue;
        }
        t->Advance(dt);
    }
    --busy_;
    updating_ = false;
    RemoveFinished();
}

// Marks matches as killed without completing them; they stay in the sequence's items until the
// sequence is despawned. A nested sequence that matches counts as one, and its children are not
// searched.
int TweenEngine::KillNested(TweenSequence& sequence, const void* target) {
    int killed = 0;
    for (auto& item : sequence.items_) {
        if (!item.tween || item.tween->IsKilled()) continue;
        if (item.tween->target() == target) {
            item.tween->killed_ = true;
            ++killed;
        } else if (item.tween->IsSequence()) {
            killed += KillNested(static_cast<TweenSequence&>(*item.tween), target);
        }
    }
    return killed;
}

int TweenEngine::Kill(const void* target, bool complete) {
    // Tweens made without a target share the null key; killing "nothing" must not stop them.
    if (!target) return 0;
    int killed = 0;
    ++busy_;
    // Completing may run callbacks that add tweens: walk by index.
    for (size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i].get();
        if (!t || !t->IsActive()) continue;
        if (t->target() == target) {
            t->Kill(complete);
            ++killed;
        } else if (t->IsSequence()) {
            killed += KillNested(static_cast<TweenSequence&>(*t), target);
        }
    }
    --busy_;
    RemoveFinished();
    return killed;
}

// A sequence counts as one here, whatever it holds.
int TweenEngine::KillAll(bool complete) {
    int killed = 0;
    ++busy_;
    for (size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i].get();
        if (!t || !t->IsActive()) continue;
        t->Kill(complete);
        ++killed;
    }
    --busy_;
    RemoveFinished();
    return killed;
}

void TweenEngine::Clear() {
    KillAll(false);
    // When called from a callback during a walk, the pools are left as they are. The next Spawn
    // runs Init with its defaults, so flags passed to an earlier Init do not last beyond that.
    if (busy_ == 0) {
        freeTweeners_.clear();
        freeSequences_.clear();
    }
    tweenCapacity_ = kDefaultTweenCapacity;
    sequenceCapacity_ = kDefaultSequenceCapacity;
    initialized_ = false;
}

int TweenEngine::ActiveCount() const {
    return static_cast<int>(
        std::count_if(active_.begin(), active_.end(), [](const auto& t) { return t && t->IsActive(); }));
}

// Looks only at the top level, so a target whose tween sits inside a sequence counts 0 here
// although Kill would find it.
int TweenEngine::ActiveCount(const void* target) const {
    return static_cast<int>(std::count_if(active_.begin(), active_.end(), [target](const auto& t) {
        return t && t->IsActive() && t->target() == target;
    }));
}

// Moves ownership from active_ to the caller and leaves a null slot, so indices stay valid for a
// walk in progress. The live count is unchanged, as a nested tween still uses capacity. On refusal
// it returns null and the tween stays where it was.
std::unique_ptr<Tween> TweenEngine::TakeForSequence(Tween& tween, const TweenSequence& sequence) {
    const char* problem = nullptr;
    if (&tween == &sequence) problem = "a sequence cannot hold itself";
    else if (tween.engine_ != this) problem = "the tween belongs to another engine";
    else if (tween.nested_) problem = "the tween is already in a sequence";
    else if (tween.started_ || tween.killed_) problem = "the tween has already started or ended";
    else if (sequence.nested_ || sequence.started_) problem = "the sequence is nested or already playing";
    if (!problem) {
        for (size_t i = active_.size(); i-- > 0;) {
            if (active_[i].get() != &tween) continue;
            tween.nested_ = true;
            return std::move(active_[i]);
        }
        problem = "the tween is not playing";
    }
    Warn(problem);
    return nullptr;
}

// Children go first, each lowering its own live count. Reset then drops the callbacks before the
// object is pooled, so a spare holds on to nothing they captured. With recycling off or the pool
// full, the object is deleted on return.
void TweenEngine::Despawn(std::unique_ptr<Tween> tween) {
    if (tween->IsSequence()) {
        auto& sequence = static_cast<TweenSequence&>(*tween);
        for (auto& item : sequence.items_)
            if (item.tween) Despawn(std::move(item.tween));
        --liveSequences_;
    } else {
        --liveTweeners_;
    }
    tween->Reset();
    if (!recycle_) return;
    if (tween->IsSequence()) {
        if (static_cast<int>(freeSequences_.size()) < sequenceCapacity_)
            freeSequences_.emplace_back(static_cast<TweenSequence*>(tween.release()));
    } else if (static_cast<int>(freeTweeners_.size()) < tweenCapacity_) {
        freeTweeners_.emplace_back(static_cast<Tweener*>(tween.release()));
    }
}

// Called at the end of each walk, but only the outermost one gets past the check. Erasing also
// clears the null slots left by TakeForSequence and keeps the rest in creation order.
void TweenEngine::RemoveFinished() {
    if (busy_ > 0) return;
    for (auto& slot : active_)
        if (slot && !slot->IsActive()) Despawn(std::move(slot));
    active_.erase(std::remove(active_.begin(), active_.end(), nullptr), active_.end());
}

void TweenEngine::Warn(const char* message) const {
    if (verbose_) Debug::LogWarning(std::string("Tween engine: ") + message);
}

}  // namespace mega
