#pragma once
// The engine-wide tween system. Builders make tweens from a getter and a setter; each tween
// belongs to a target key (the address of the object it animates) so a target's tweens can be
// killed together. Update runs once a frame with the scaled frame time, after the sequences.
// Tweens created during an update wait for the next one; each reads its start value on its
// first update (after its delay), in creation order.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/tween/TweenSequence.hpp"
#include "platform/tween/Tweener.hpp"

namespace mega {

class TweenEngine {
public:
    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(T)>;
    using RandomSource = std::function<float(float minInclusive, float maxInclusive)>;

    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;
    static constexpr uint32_t kDefaultSeed = 0x5eed7ee1u;

    TweenEngine();
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The engine the game uses; the scene's frame hook updates it.
    static TweenEngine& Global();

    // recycle: finished tweens are kept for reuse; safeMode: tweens whose target is gone are
    // killed silently; verbose: misuse is logged.
    TweenEngine& Init(bool recycle = true, bool safeMode = true, bool verbose = false);
    // Expected peak of live tweens and sequences; going over it grows it, with a log line.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    bool initialized() const { return initialized_; }
    bool safeMode() const { return safeMode_; }
    bool recycling() const { return recycle_; }

    // Shakes draw from here: a seeded generator unless a source is injected.
    void SetSeed(uint32_t seed);
    void SetRandomSource(RandomSource source) { randomSource_ = std::move(source); }
    float RandomRange(float minInclusive, float maxInclusive);

    // Value tweens from the current value (read at start) to `end`.
    Tweener& To(Getter<float> get, Setter<float> set, float end, float duration);
    Tweener& To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float duration);
    Tweener& To(Getter<Color> get, Setter<Color> set, Color end, float duration);
    // To the rotation of Euler angles `endEuler` (degrees), the shortest way.
    Tweener& RotateTo(Getter<Quaternion> get, Setter<Quaternion> set, Vector3 endEuler, float duration);
    Tweener& RotateTo(Getter<Quaternion> get, Setter<Quaternion> set, Quaternion end, float duration);
    // `jumps` parabolic hops of `height` above the straight line to `end`.
    Tweener& Jump(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float height, int jumps, float duration);
    // Random offsets around the start value, `vibrato` per second, each turning away from the
    // last by up to `randomness` degrees; ends exactly on the start value. Linear by default.
    Tweener& Shake(Getter<Vector3> get, Setter<Vector3> set, float duration, Vector3 strength, int vibrato = 10,
                   float randomness = 90, bool snapping = false, bool fadeOut = true);
    // As Shake, with the offsets as Euler angles applied in the rotation's own frame.
    Tweener& ShakeRotation(Getter<Quaternion> get, Setter<Quaternion> set, float duration, Vector3 strength,
                           int vibrato = 10, float randomness = 90, bool fadeOut = true);
    // A kick by `punch` that swings back and forth (`elasticity` 0..1 scales the back swings).
    Tweener& Punch(Getter<Vector3> get, Setter<Vector3> set, Vector3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);
    // Runs `callback` after `delay` seconds of tween time.
    Tweener& DelayedCall(float delay, std::function<void()> callback);
    TweenSequence& Sequence();

    // Advances every tween by `scaledDelta` seconds; killed and finished ones are removed.
    void Update(float scaledDelta);
    // Kills the tweens of a target (also those inside sequences); returns how many. A null
    // target kills nothing.
    int Kill(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    // Kills everything without completing and forgets capacity and pools (stage unload); the
    // engine stays usable and is initialised again by the next Init or first tween.
    void Clear();

    // Tweens and sequences playing at top level (children of sequences count with them).
    int ActiveCount() const;
    int ActiveCount(const void* target) const;
    bool IsTweening(const void* target) const { return ActiveCount(target) > 0; }

private:
    friend class TweenSequence;
    Tweener& NewTweener();
    // Shakes and punches: the value wanders through `offsets` (applied by `apply` to the value
    // read at start), linearly over the duration, and ends exactly where it started.
    template <class T>
    Tweener& Wobble(Getter<T> get, Setter<T> set, float duration, std::vector<Vector3> offsets,
                    std::function<T(T start, Vector3 offset)> apply);
    template <class T>
    T& Spawn(std::vector<std::unique_ptr<T>>& pool, int& live, int& capacity, const char* kind);
    std::unique_ptr<Tween> TakeForSequence(Tween& tween, const TweenSequence& sequence);
    void Despawn(std::unique_ptr<Tween> tween);
    void RemoveFinished();
    static int KillNested(TweenSequence& sequence, const void* target);
    void Warn(const char* message) const;

    std::vector<std::unique_ptr<Tween>> active_;
    std::vector<std::unique_ptr<Tweener>> freeTweeners_;
    std::vector<std::unique_ptr<TweenSequence>> freeSequences_;
    int liveTweeners_ = 0, liveSequences_ = 0;
    int tweenCapacity_ = kDefaultTweenCapacity, sequenceCapacity_ = kDefaultSequenceCapacity;
    bool initialized_ = false;
    bool recycle_ = true;
    bool safeMode_ = true;
    bool verbose_ = false;
    bool updating_ = false;
    int busy_ = 0;  // inside Update or Kill: removal waits
    std::mt19937 rng_{kDefaultSeed};
    RandomSource randomSource_;
};

}  // namespace mega
