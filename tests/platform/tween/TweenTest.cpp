// Tween engine: eased values at chosen times, callbacks, kills, shakes, jumps, rotations,
// sequences and the frame hook that advances the game's engine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TransformTweens.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UITweens.hpp"

namespace mega {
namespace {

constexpr float kEps = 1e-4f;

// A float that tweens read and write.
struct Value {
    // The getter and setter keep the address of this object, so a Value must not move or be
    // destroyed while a tween on it can still run.
    float v = 0;
    TweenEngine::Getter<float> get() {
        return [this] { return v; };
    }
    TweenEngine::Setter<float> set() {
        return [this](float x) { v = x; };
    }
};

struct EaseCase {
    const char* name;
    Ease ease;
    float at;        // seconds into a 1 s tween from 0 to 10
    float expected;  // worked out by hand from the curve
};

class EaseValueTest : public ::testing::TestWithParam<EaseCase> {};

// The whole time is passed in one Update. The case at 3 s therefore also checks that progress
// stops at the end of a 1 s tween and the value stays at 10.
TEST_P(EaseValueTest, ValueAtTime) {
    const EaseCase& c = GetParam();
    TweenEngine engine;
    Value x;
    engine.To(x.get(), x.set(), 10, 1).SetEase(c.ease);
    engine.Update(c.at);
    EXPECT_NEAR(x.v, c.expected, kEps);
}

// The quadratic cases follow 1 - (1 - t)^2: at 0.25 s that is 1 - 0.75^2 = 0.4375, or 4.375 on the
// way from 0 to 10. The exponential halves use 2^-5 = 0.03125 and its complement 0.96875.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseValueTest,
    ::testing::Values(EaseCase{"LinearQuarter", Ease::Linear, 0.25f, 2.5f},
                      EaseCase{"LinearHalf", Ease::Linear, 0.5f, 5.f},
                      EaseCase{"InExpoHalf", Ease::InExpo, 0.5f, 10 * 0.03125f},  // 2^(10(t-1))
                      EaseCase{"InExpoNearEnd", Ease::InExpo, 0.9f, 5.f},        // 2^-1
                      EaseCase{"OutExpoHalf", Ease::OutExpo, 0.5f, 10 * 0.96875f},
                      EaseCase{"OutExpoTenth", Ease::OutExpo, 0.1f, 5.f},  // 1 - 2^-1
                      EaseCase{"OutQuadQuarter", Ease::OutQuad, 0.25f, 4.375f},
                      EaseCase{"OutQuadHalf", Ease::OutQuad, 0.5f, 7.5f},
                      EaseCase{"PastTheEnd", Ease::InExpo, 3.f, 10.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweenTest, DefaultEaseIsOutQuadAndEndsExactly) {
    TweenEngine engine;
    Value x;
    Tween& t = engine.To(x.get(), x.set(), 10, 2);
    EXPECT_EQ(t.ease(), Ease::OutQuad);
    // One second is half of the duration: 1 - 0.5^2 = 0.75, so the value is 7.5.
    engine.Update(1);
    EXPECT_NEAR(x.v, 7.5f, kEps);
    // Frame times that do not sum exactly to the duration still land on the end value.
    for (int i = 0; i < 60; ++i) engine.Update(1.f / 60);
    EXPECT_FLOAT_EQ(x.v, 10);
}

TEST(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    TweenEngine engine;
    Value x;
    engine.To(x.get(), x.set(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    engine.Update(0.25f);
    EXPECT_EQ(x.v, 0) << "nothing moves during the delay";
    x.v = 4;  // moved by something else meanwhile
    // This single step covers the last 0.25 s of the delay and 0.5 s of play. Time left over after
    // the delay must carry into the tween: 4 + 6 * 0.5 = 7. Dropping it would leave the value at
    // 4.
    engine.Update(0.25f + 0.5f);
    EXPECT_NEAR(x.v, 7, kEps) << "halfway from 4 to 10";
}

TEST(TweenTest, CompletionCallbackRunsOnceAtTheEnd) {
    TweenEngine engine;
    Value x;
    int completed = 0;
    engine.To(x.get(), x.set(), 1, 0.5f).OnComplete([&] { ++completed; });
    engine.Update(0.49f);
    EXPECT_EQ(completed, 0);
    // The total is now 0.51 s, just past the 0.5 s duration. The further second below shows that a
    // finished tween is gone and not completed again.
    engine.Update(0.02f);
    EXPECT_EQ(completed, 1);
    engine.Update(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST(TweenTest, CallbackMayStartTheNextTween) {
    TweenEngine engine;
    Value x;
    // The callback adds to the engine while Update is still working through its tweens, so Update
    // has to cope with new entries arriving during the pass.
    engine.To(x.get(), x.set(), 1, 1).SetEase(Ease::Linear).OnComplete([&] {
        engine.To(x.get(), x.set(), 0, 1).SetEase(Ease::Linear);
    });
    engine.Update(1);
    EXPECT_FLOAT_EQ(x.v, 1);
    // The second tween took 1, the end of the first, as its start, so half a second of its linear
    // run to 0 gives 0.5.
    engine.Update(0.5f);
    EXPECT_NEAR(x.v, 0.5f, kEps);
}

TEST(TweenTest, ZeroDurationTweenSetsAtOnceAndLaterTweenStartsFromIt) {
    // The indicator pattern: "alpha to 1 in 0 s", then "alpha to 0 over 1 s".
    TweenEngine engine;
    Value a{0.3f};
    engine.To(a.get(), a.set(), 1, 0);
    // Both tweens exist before the first Update, so this one must read its start only after the
    // one above has set 1. That gives 1 - 0.25 = 0.75; a start read at creation would give 0.3 *
    // 0.75 = 0.225. Updating in order of creation is part of what makes this work.
    engine.To(a.get(), a.set(), 0, 1).SetEase(Ease::Linear);
    engine.Update(0.25f);
    EXPECT_NEAR(a.v, 0.75f, kEps);
}

TEST(TweenTest, KillByTargetStopsWithoutCompleting) {
    TweenEngine engine;
    // Only the addresses of a and b matter, as keys for Kill; their values are not used.
    int a = 0, b = 0;
    Value x, y;
    bool xDone = false, yDone = false;
    engine.To(x.get(), x.set(), 10, 1).SetEase(Ease::Linear).SetTarget(&a).OnComplete([&] { xDone = true; });
    engine.To(y.get(), y.set(), 10, 1).SetEase(Ease::Linear).SetTarget(&b).OnComplete([&] { yDone = true; });
    Value untargeted;
    engine.To(untargeted.get(), untargeted.set(), 1, 1);
    engine.Update(0.5f);
    EXPECT_EQ(engine.Kill(nullptr), 0) << "a null target is not the key of untargeted tweens";
    EXPECT_EQ(engine.Kill(&a), 1);
    engine.Update(1);
    EXPECT_FLOAT_EQ(untargeted.v, 1);
    EXPECT_NEAR(x.v, 5, kEps) << "a killed tween stays where it was";
    EXPECT_FALSE(xDone);
    EXPECT_FLOAT_EQ(y.v, 10) << "other targets keep running";
    EXPECT_TRUE(yDone);
    // The tween is no longer registered under its target, so a repeated Kill finds nothing.
    EXPECT_EQ(engine.Kill(&a), 0);
}

TEST(TweenTest, KillWithCompleteJumpsToTheEnd) {
    TweenEngine engine;
    int a = 0;
    Value x;
    bool done = false;
    engine.To(x.get(), x.set(), 10, 1).SetTarget(&a).OnComplete([&] { done = true; });
    // At 0.1 s the tween is at 1 - 0.9^2 = 0.19 of the way, so the 10 checked below can only come
    // from the kill itself.
    engine.Update(0.1f);
    engine.Kill(&a, true);
    EXPECT_FLOAT_EQ(x.v, 10);
    EXPECT_TRUE(done);
}

TEST(TweenTest, KillAllAndClearLeaveNothingRunningAndTheEngineUsable) {
    TweenEngine engine;
    engine.Init().SetCapacity(700, 100);
    EXPECT_EQ(engine.tweenCapacity(), 700);
    EXPECT_EQ(engine.sequenceCapacity(), 100);
    Value x, y;
    int callbacks = 0;
    engine.To(x.get(), x.set(), 1, 1).OnComplete([&] { ++callbacks; });
    engine.Sequence().Append(engine.To(y.get(), y.set(), 1, 1)).AppendCallback([&] { ++callbacks; });
    // The sequence counts as one and the tween appended to it is not counted separately: one plain
    // tween plus one sequence makes 2.
    EXPECT_EQ(engine.KillAll(), 2);
    engine.To(x.get(), x.set(), 1, 1).OnComplete([&] { ++callbacks; });
    engine.Clear();
    // Five seconds is longer than anything created above, so a tween that had survived KillAll or
    // Clear would have moved its value or raised the callback count.
    engine.Update(5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(x.v, 0);
    // Clear also undoes Init, yet To still works without calling Init again, as the lines below
    // show.
    EXPECT_FALSE(engine.initialized());
    engine.To(x.get(), x.set(), 2, 1).SetEase(Ease::Linear);
    engine.Update(0.5f);
    EXPECT_NEAR(x.v, 1, kEps) << "a cleared engine takes new tweens";
}

TEST(TweenTest, GrowsPastCapacityInsteadOfDroppingTweens) {
    TweenEngine engine;
    engine.Init().SetCapacity(4, 1);
    // Sized in full before the loop, because the tweens keep the address of each element and a
    // growing vector would move them.
    std::vector<Value> values(10);
    for (auto& v : values) engine.To(v.get(), v.set(), 1, 1);
    engine.Update(1);
    for (auto& v : values) EXPECT_FLOAT_EQ(v.v, 1);
    EXPECT_GE(engine.tweenCapacity(), 10);
}

TEST(TweenTest, BadTimesAreHarmless) {
    TweenEngine engine;
    Value x;
    engine.To(x.get(), x.set(), 1, -3).SetDelay(-1);  // negative: plays as zero
    // Neither NAN nor -1 is a usable time step, yet the tween must reach its end with a finite
    // value. A NAN let into the elapsed time would spoil each later comparison with the duration.
    engine.Update(NAN);
    engine.Update(-1);
    EXPECT_FLOAT_EQ(x.v, 1) << "a zero-length tween ends on its first update";
}

TEST(TweenTest, SequenceTimeline) {
    TweenEngine engine;
    Value a, b, c;
    std::vector<std::string> calls;
    // The reference stays usable for the builder calls and the duration check, which come before
    // the first Update. A Join starts together with the tween appended last and leaves the end of
    // the timeline alone if it is shorter.
    TweenSequence& s = engine.Sequence();
    s.Append(engine.To(a.get(), a.set(), 1, 1).SetEase(Ease::Linear))  // 0 .. 1
        .AppendInterval(0.5f)                                           // 1 .. 1.5
        .Append(engine.To(b.get(), b.set(), 2, 1).SetEase(Ease::Linear))  // 1.5 .. 2.5
        .Join(engine.To(c.get(), c.set(), 4, 0.5f).SetEase(Ease::Linear))  // 1.5 .. 2
        .InsertCallback(0.75f, [&] { calls.push_back("insert"); })
        .AppendCallback([&] { calls.push_back("end"); });
    s.OnComplete([&] { calls.push_back("complete"); });
    // The length is the latest end of its parts: 1 + 0.5 + 1 = 2.5. The joined tween already ends
    // at 2.
    EXPECT_FLOAT_EQ(s.duration(), 2.5f);

    struct Point {
        float time, a, b, c;
    };
    // Each row is a time since the start and the expected a, b and c. At 1.75 s the second and
    // third tweens have run 0.25 s: b is 2 * 0.25 = 0.5, and c, which lasts half a second, is 4 *
    // 0.5 = 2.
    const Point points[] = {{0.5f, 0.5f, 0, 0}, {1.25f, 1, 0, 0}, {1.75f, 1, 0.5f, 2}, {2.25f, 1, 1.5f, 4}, {3, 1, 2, 4}};
    float now = 0;
    for (const Point& p : points) {
        // Update takes the time since the last call, so the absolute times in the table are turned
        // into differences.
        engine.Update(p.time - now);
        now = p.time;
        EXPECT_NEAR(a.v, p.a, kEps) << "at " << p.time;
        EXPECT_NEAR(b.v, p.b, kEps) << "at " << p.time;
        EXPECT_NEAR(c.v, p.c, kEps) << "at " << p.time;
        // The exact comparison is fine because p.time is the literal from the table and not a
        // computed sum. The callback at 0.75 s lies between two rows, so it must fire when a step
        // passes over it.
        if (p.time == 1.25f) {
            EXPECT_EQ(calls, std::vector<std::string>{"insert"});
        }
    }
    // The final step jumps from 2.25 to 3, past the end. The callback placed at 2.5 still runs
    // before the completion of the whole sequence.
    EXPECT_EQ(calls, (std::vector<std::string>{"insert", "end", "complete"}));
    EXPECT_EQ(engine.ActiveCount(), 0);
}

TEST(TweenTest, KillingATargetReachesIntoSequences) {
    TweenEngine engine;
    int a = 0;
    Value x, y;
    engine.Sequence()
        .Append(engine.To(x.get(), x.set(), 1, 1).SetEase(Ease::Linear).SetTarget(&a))
        .Join(engine.To(y.get(), y.set(), 1, 1).SetEase(Ease::Linear));
    engine.Update(0.5f);
    // Kill returns 1 for the inner tween, not for the sequence around it, which keeps playing its
    // other child to the end.
    EXPECT_EQ(engine.Kill(&a), 1);
    engine.Update(1);
    EXPECT_NEAR(x.v, 0.5f, kEps);
    EXPECT_FLOAT_EQ(y.v, 1);
}

// Transform and UI tweens on the game's engine, advanced by the scene's frame.
class SceneTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // These tests share the global engine and clock with each other, so both are reset before
        // and after each test. Clear drops the initialised state, so Init follows it.
        TweenEngine::Global().Clear();
        TweenEngine::Global().Init().SetCapacity(700, 100);
    }
    void TearDown() override {
        TweenEngine::Global().Clear();
        Time::Reset();
    }
    void Run(float seconds, float frame = 1.f / 60) {
        // Plays whole frames until t is within 1e-6 of the wanted time; the margin absorbs small
        // rounding in the sum. Run(0.5f, 0.05f) plays ten frames. A length that is not a multiple
        // of the frame overshoots by less than one frame.
        for (float t = 0; t < seconds - 1e-6f; t += frame) scene.Tick(frame);
    }
    // The scene owns the object; the returned reference is good until the object is destroyed.
    Transform& Make(Vector3 position = {}) {
        GameObject& o = scene.CreateGameObject("thing");
        o.transform().SetPosition(position);
        return o.transform();
    }
    Scene scene;
};

TEST_F(SceneTweenTest, AdvancesWithScaledFrameTimeAfterUpdates) {
    struct Pusher : Component {
        void Update() override { transform().SetPosition({-100, 0, 0}); }
    };
    Transform& t = Make();
    t.gameObject().AddComponent<Pusher>();
    DOMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear);
    // At half speed the two frames advance the tween by 0.1 s in total, so x is -100 + 11 = -89.
    // With unscaled time it would be -78, and with the start read at creation it would be 1.
    Time::SetTimeScale(0.5f);
    scene.Tick(0.1f);
    scene.Tick(0.1f);
    // The tween read its start (-100) after the first frame's Update, moved 0.05 s per frame
    // of 0.1 s, and has the last word over the Update that keeps pushing.
    EXPECT_NEAR(t.position().x, -100 + 110 * 0.1f, 1e-3f);
}

TEST_F(SceneTweenTest, HeightTweensMoveOnlyY) {
    GameObject& parent = scene.CreateGameObject("parent");
    parent.transform().SetPosition({0, 10, 0});
    GameObject& child = scene.CreateGameObject("child", &parent);
    child.transform().SetLocalPosition({1, 2, 3});
    DOLocalMoveY(child.transform(), 5, 1).SetEase(Ease::Linear);
    DOMoveY(parent.transform(), 20, 1).SetEase(Ease::Linear);
    Run(1);
    EXPECT_NEAR(child.transform().localPosition().y, 5, 1e-3f);
    EXPECT_NEAR(child.transform().localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(parent.transform().position().y, 20, 1e-3f);
    // The child moves to local height 5 while its parent rises to 20, so its world height is the
    // sum, 25. The local tween must not undo the motion of the parent.
    EXPECT_NEAR(child.transform().position().y, 25, 1e-3f);
}

TEST_F(SceneTweenTest, JumpPeaksAtItsHeightAndEndsAtTheTarget) {
    Transform& t = Make({0, 0, 0});
    bool done = false;
    // One hop of height 6 lasting 1.2 s, which is the 72 frames of 1/60 s played below. Start and
    // target are at the same height, so the peak is 6 above both.
    DOJump(t, {4, 0, 8}, 6, 1, 1.2f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    float peak = 0;
    for (int i = 0; i < 72; ++i) {
        scene.Tick(1.f / 60);
        peak = std::max(peak, t.position().y);
        // Index 35 is the 36th frame, 0.6 s in and halfway through the jump, where x should be
        // half of 4.
        if (i == 35) {
            EXPECT_NEAR(t.position().x, 2, 0.05f) << "halfway along at the top";
        }
    }
    EXPECT_NEAR(peak, 6, 0.01f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.position(), Vector3(4, 0, 8));
}

TEST_F(SceneTweenTest, MultiHopJumpTouchesTheLineBetweenHops) {
    Transform& t = Make();
    // Two hops share the one second, so each lasts 0.5 s. At 0.5 s the object is back on the
    // ground halfway along, and at 0.75 s it is at the top of the second hop, at height 2.
    DOJump(t, {0, 0, 10}, 2, 2, 1).SetEase(Ease::Linear);
    Run(0.5f, 0.05f);
    EXPECT_NEAR(t.position().y, 0, 1e-3f);
    EXPECT_NEAR(t.position().z, 5, 1e-3f);
    Run(0.25f, 0.05f);
    EXPECT_NEAR(t.position().y, 2, 1e-3f);
}

TEST_F(SceneTweenTest, RotateTakesTheShortWay) {
    Transform& t = Make();
    t.SetEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees forward through 0, against 340 backward. Halfway along the
    // short way the angle is 0; the long way would be at 180.
    DORotate(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Run(0.5f, 0.05f);
    // DeltaAngle is used because an angle just below 0 may read as almost 360, which a plain
    // difference would count as far off.
    EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, 0), 0, 0.05f) << "through 0, not back through 180";
    Run(0.5f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 10, 0)), 0, 0.05f);
}

TEST_F(SceneTweenTest, SpinOfManyTurnsEndsOnTheEquivalentRotation) {
    Transform& t = Make();
    // The direction has length 1, since 0.36 + 0.2304 + 0.4096 = 1, so the Euler vector is 1080
    // long, with parts of 648, -518.4 and 691.2 degrees. Several parts exceed a full turn, so the
    // end is compared as a rotation and not angle by angle.
    const Vector3 end = Vector3(0.6f, -0.48f, 0.64f) * 1080;
    DORotate(t, end, 1);
    Run(1.05f);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(end)), 0, 0.05f);
}

TEST_F(SceneTweenTest, ScaleUniformAndPerAxis) {
    Transform& t = Make();
    DOScale(t, 0.03f, 1.5f);
    Run(1.5f);
    EXPECT_NEAR(t.localScale().y, 0.03f, 1e-5f);
    // Starts once the uniform scale has finished, so each axis grows from 0.03 to its own end
    // value.
    DOScale(t, Vector3(1, 2, 3), 0.5f);
    Run(0.5f);
    EXPECT_NEAR(t.localScale().z, 3, 1e-4f);
}

TEST_F(SceneTweenTest, PositionShakeStaysWithinStrengthFadesAndReturnsToRest) {
    Transform& t = Make({3, 4, 5});
    // A copy taken before the shake, since offsets are measured from it and the end must match it.
    const Vector3 rest = t.localPosition();
    bool done = false;
    // 10 vibrations a second for 1 s: a turning point every 0.1 s, the k-th of them at
    // (9 - k) / 9 of the strength when fading out.
    DOShakePosition(t, 1, 0.5f, 10, 90, false, true).OnComplete([&] { done = true; });
    float early = 0, late = 0;  // largest offsets before 0.3 s and after 0.7 s
    for (int i = 1; i <= 20; ++i) {
        scene.Tick(0.05f);
        const float off = (t.localPosition() - rest).Magnitude();
        EXPECT_LE(off, 0.5f + 1e-4f) << "frame " << i;
        if (i <= 6) early = std::max(early, off);
        // Frames 14 to 19 cover 0.7 s to 0.95 s. Frame 20 is left out because the shake ends
        // there.
        if (i >= 14 && i < 20) late = std::max(late, off);
    }
    EXPECT_GT(early, 0.4f) << "it shakes at full strength first";
    // Counting turning points from 0 at 0.1 s, the one at 0.7 s is number 6, at (9 - 6) / 9 of
    // 0.5, about 0.167. Later ones are smaller, and 0.01 is slack.
    EXPECT_LT(late, 0.5f * 3 / 9 + 0.01f) << "and fades out";
    EXPECT_GT(late, 0.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localPosition(), rest);
}

TEST_F(SceneTweenTest, SnappedShakeUsesWholeUnits) {
    Transform& t = Make({1, 2, 3});
    DOShakePosition(t, 0.5f, 3, 10, 90, true, false);
    // Twenty frames are a third of a second, inside the 0.5 s shake, so whole values are checked
    // while it is moving. The rest position is itself whole, so whole offsets keep the coordinates
    // whole.
    for (int i = 0; i < 20; ++i) {
        scene.Tick(1.f / 60);
        const Vector3 p = t.localPosition();
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.z, std::round(p.z));
    }
    Run(0.5f);
    EXPECT_EQ(t.localPosition(), Vector3(1, 2, 3));
}

TEST_F(SceneTweenTest, RotationShakeReturnsToRest) {
    Transform& t = Make();
    t.SetLocalEulerAngles({0, 30, 0});
    const Quaternion rest = t.localRotation();
    DOShakeRotation(t, 0.15f, 5, 10, 90, true);
    scene.Tick(1.f / 30);
    const float moved = Quaternion::Angle(t.localRotation(), rest);
    EXPECT_GT(moved, 0.1f);
    // Each axis may turn by up to 5 degrees; all three together stay within 5 * sqrt(3), about
    // 8.66. The lower bound above shows that the shake had begun after one frame.
    EXPECT_LE(moved, 5 * std::sqrt(3.f) + 0.01f);
    Run(0.2f);
    EXPECT_NEAR(Quaternion::Angle(t.localRotation(), rest), 0, 1e-3f) << "the transform renormalises what it is given";
}

TEST_F(SceneTweenTest, ObjectTweensKilledByTransformUiTweensByControl) {
    Transform& t = Make();
    Text& text = t.gameObject().AddComponent<Text>();
    text.color = Color::white();
    DOMove(t, {10, 0, 0}, 1);
    DOColor(text, Color(1, 1, 1, 0), 1).SetEase(Ease::Linear);
    // Both tweens act on the same object, but only the move is keyed on the transform. Killing by
    // transform must leave the colour fade running, which the last line then finds under the text.
    EXPECT_EQ(DOKill(t), 1) << "the label's tween is keyed on the label";
    Run(0.5f);
    EXPECT_EQ(t.position(), Vector3(0, 0, 0));
    EXPECT_NEAR(text.color.a, 0.5f, 0.02f);
    EXPECT_EQ(DOKill(text), 1);
}

TEST_F(SceneTweenTest, ImageAlphaAndFill) {
    Image& image = scene.CreateGameObject("bar").AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1};
    image.SetFillAmount(0.8f);
    DOFade(image, 0, 1).SetEase(Ease::InExpo);
    DOFillAmount(image, 2, 1).SetEase(Ease::Linear);  // the image clamps fills
    Run(0.5f, 0.05f);
    // InExpo has covered 2^-5 = 0.03125 of the fade at half time, so the alpha has barely dropped
    // from 1.
    EXPECT_NEAR(image.color.a, 1 - 0.03125f, 1e-3f);
    EXPECT_NEAR(image.color.r, 0.2f, 1e-6f) << "a fade leaves the colour alone";
    Run(0.5f, 0.05f);
    EXPECT_NEAR(image.color.a, 0, 1e-6f);
    // The tween heads for 2, but the image holds its fill at 1.
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
}

TEST_F(SceneTweenTest, TweenOfDestroyedObjectEndsSilently) {
    Transform& t = Make();
    bool done = false;
    DOMove(t, {1, 0, 0}, 1).OnComplete([&] { done = true; });
    scene.Tick(0.1f);
    // From here t must not be used, as its object is being destroyed. The 1.5 s that follow
    // outlast the tween, so one that still ran would have reached its completion and set done.
    scene.Destroy(t.gameObject());
    Run(1.5f);
    EXPECT_FALSE(done);
    EXPECT_EQ(TweenEngine::Global().ActiveCount(), 0);
}

}  // namespace
}  // namespace mega
