/*
 * Keeps one set of static clocks for the whole program. BeginFrame advances the frame clocks;
 * between BeginFixedStep and EndFixedStep, deltaTime() and time() answer with the fixed-step
 * values instead, so the same game code can run in either phase.
 */
#pragma once
// Frame and physics-step time of the running game. The engine loop writes it; game code reads it.
namespace mega {

class Time {
public:
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float time() { return inFixedStep_ ? fixedTime_ : time_; }  // game time, scaled
    static float fixedTime() { return fixedTime_; }
    static float realtimeSinceStartup() { return realtime_; }
    static float unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }

    // A negative scale becomes 0: scaled time can be stopped this way but not reversed.
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step; }
    static void SetMaximumDeltaTime(float maxDelta) { maximumDeltaTime_ = maxDelta; }

    // Engine loop only.
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    // Fixed time advances at the end of a step, so after a reset time() reads 0 during the first
    // step and 0.02 during the second.
    static void EndFixedStep();
    static void Reset();

private:
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f;
    static inline float time_ = 0, fixedTime_ = 0, realtime_ = 0, unscaledTime_ = 0;
    static inline float timeScale_ = 1, maximumDeltaTime_ = 1.f / 3.f;
    static inline long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace mega
