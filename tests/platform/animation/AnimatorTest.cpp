// Animator: a state machine loaded from a stage file, driven by triggers and parameters.
#include <gtest/gtest.h>

#include "platform/animation/Animator.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"

namespace mega {
namespace {

// A monster's machine: a base layer for moving and dying, an attack layer that plays an attack
// and falls back to empty when it ends.
constexpr const char* kStage = R"({
  "objects": [ { "id": "monster", "name": "Monster", "components": [ {
    "type": "Animator",
    "parameters": [ { "name": "Speed", "type": "Float" }, { "name": "Death", "type": "Trigger" },
                    { "name": "HandAttack", "type": "Trigger" }, { "name": "Angry", "type": "Bool" } ],
    "layers": [
      { "name": "Base", "defaultState": "Idle",
        "states": [ { "name": "Idle", "length": 2.0 }, { "name": "Walk", "length": 0.8 },
                    { "name": "Roar", "length": 1.5, "loop": false }, { "name": "Die", "length": 1.2, "loop": false } ],
        "transitions": [
          { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Speed", "mode": "Greater", "threshold": 0.1 } ] },
          { "from": "Walk", "to": "Idle", "duration": 0.2,
            "conditions": [ { "parameter": "Speed", "mode": "Less", "threshold": 0.1 } ] },
          { "from": "Idle", "to": "Roar", "conditions": [ { "parameter": "Angry", "mode": "If" } ] },
          { "from": "Roar", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ],
        "anyStateTransitions": [ { "to": "Die", "conditions": [ { "parameter": "Death", "mode": "If" } ] } ] },
      { "name": "Attack", "defaultState": "Empty",
        "states": [ { "name": "Empty", "length": 0 }, { "name": "Attack_hand", "length": 0.5, "loop": false } ],
        "transitions": [
          { "from": "Empty", "to": "Attack_hand", "conditions": [ { "parameter": "HandAttack", "mode": "If" } ] },
          { "from": "Attack_hand", "to": "Empty", "hasExitTime": true, "exitTime": 1 } ] } ] } ] } ]
})";

// Loads the two-layer machine afresh for each test, with layer 0 as Base and layer 1 as Attack,
// and steps it through scene ticks as a running game would.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        StageLoader::LoadStageText(scene, kStage, "animator.json");
        animator = scene.FindById("monster")->GetComponent<Animator>();
        // A fatal check: without it a stage that failed to load would crash the test body on a
        // null pointer.
        ASSERT_NE(animator, nullptr);
    }
    // Frames of 1/16 s add up exactly, so exit times are met on a known frame.
    void Frame(float dt = 0.0625f) { scene.Tick(dt); }
    // Returns the name by value, so comparisons with literals go by content and not by address.
    std::string State(int layer) const { return animator->GetCurrentAnimatorStateInfo(layer).name; }

    Scene scene;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInDefaultStatesWithTheirLengths) {
    ASSERT_EQ(animator->layerCount(), 2);
    const AnimatorStateInfo base = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(base.IsName("Idle"));
    EXPECT_FLOAT_EQ(base.length, 2);
    EXPECT_EQ(State(1), "Empty");
    // A layer index out of range gives an empty info instead of an error.
    const AnimatorStateInfo none = animator->GetCurrentAnimatorStateInfo(7);
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.length, 0);
}

TEST_F(AnimatorTest, TriggerEntersStateThatEndsByExitTime) {
    animator->SetTrigger("HandAttack");
    EXPECT_EQ(State(1), "Empty") << "the transition waits for the animator's step";
    // The step that takes the transition enters the new state at time 0 and spends none of the
    // frame on it, which is why normalizedTime is 0 below.
    Frame();
    AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(s.name, "Attack_hand");
    EXPECT_FLOAT_EQ(s.length, 0.5f);
    EXPECT_FLOAT_EQ(s.normalizedTime, 0);
    EXPECT_FALSE(animator->GetBool("HandAttack")) << "a transition uses up its trigger";
    // Four frames of 1/16 s are 0.25 s, half of the 0.5 s attack.
    for (int i = 0; i < 4; ++i) Frame();
    s = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_FLOAT_EQ(s.normalizedTime, 0.5f);
    // Seven frames make 0.4375 s, or 0.875 of the attack, just short of its exit time of 1. The
    // eighth frame reaches 0.5 s and leaves the state.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(State(1), "Attack_hand");
    Frame();
    EXPECT_EQ(State(1), "Empty") << "back when the attack's length has played";
    EXPECT_EQ(State(0), "Idle") << "layers run apart";
}

TEST_F(AnimatorTest, StepsAfterTheFramesUpdatesAndNotWhileDisabled) {
    // Stands in for game code that triggers an attack from its own Update.
    struct Attacker : Component {
        Animator* animator = nullptr;
        void Update() override { animator->SetTrigger("HandAttack"); }
    };
    // Made after the animator, so its Update runs after the animator's object was updated.
    scene.CreateGameObject("attacker").AddComponent<Attacker>().animator = animator;
    Frame();
    EXPECT_EQ(State(1), "Attack_hand") << "a trigger set in this frame's Update plays this frame";

    // Disabling must freeze the state's clock, and enabling must let it go on from the same place.
    // The base layer is measured because it stays in Idle throughout.
    animator->SetEnabled(false);
    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Frame();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    animator->SetEnabled(true);
    Frame();
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
}

// Both calls come before the animator's step, so the step finds no trigger set.
TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
    animator->SetTrigger("HandAttack");
    animator->ResetTrigger("HandAttack");
    Frame();
    EXPECT_EQ(State(1), "Empty");
}

TEST_F(AnimatorTest, AnyStateTransitionFromEveryStateButNotIntoItself) {
    animator->SetFloat("Speed", 3);
    Frame();
    EXPECT_EQ(State(0), "Walk");
    // Speed stays at 3, so Walk has no way back to Idle and the change below can come just from
    // the trigger.
    animator->SetTrigger("Death");
    // Game code may ask for the current state right after setting the trigger. Until the next step
    // it still gets the old state and its length, here Walk with 0.8 s.
    const AnimatorStateInfo diedIn = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(diedIn.name, "Walk");
    EXPECT_FLOAT_EQ(diedIn.length, 0.8f);
    Frame();
    EXPECT_EQ(State(0), "Die");
    // Ten frames put Die at 0.625 s. One more after the second trigger makes 0.6875 s of 1.2,
    // about 0.57, while a restart would read 0.
    for (int i = 0; i < 10; ++i) Frame();
    animator->SetTrigger("Death");
    Frame();
    const AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(s.name, "Die");
    EXPECT_GT(s.normalizedTime, 0.4f) << "a second trigger does not restart the state";
}

// One row of the threshold test: the Speed to set and the base state expected one step later.
struct ConditionCase {
    const char* name;
    float speed;
    const char* expected;
};

// Reuses the loaded machine of AnimatorTest and adds the parameter, so each case starts from Idle.
class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// The Idle to Walk condition is Greater than 0.1 and strict, so a speed of exactly 0.1 stays in
// Idle.
TEST_P(AnimatorConditionTest, FloatThreshold) {
    animator->SetFloat("Speed", GetParam().speed);
    Frame();
    EXPECT_EQ(State(0), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Speed, AnimatorConditionTest,
                         ::testing::Values(ConditionCase{"Below", 0.05f, "Idle"},
                                           ConditionCase{"AtThresholdIsNotAbove", 0.1f, "Idle"},
                                           ConditionCase{"Above", 0.2f, "Walk"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, BoolConditionAndNonLoopingStateReturns) {
    animator->SetBool("Angry", true);
    EXPECT_TRUE(animator->GetBool("Angry"));
    Frame();
    EXPECT_EQ(State(0), "Roar");
    // Cleared while Roar plays, since Idle would otherwise lead straight back to Roar after the
    // return.
    animator->SetBool("Angry", false);
    for (int i = 0; i < 23; ++i) Frame();  // 1.4375 s of 1.5
    EXPECT_EQ(State(0), "Roar");
    // The 24th frame makes exactly 1.5 s, the exit time of 1 times the length of Roar.
    Frame();
    EXPECT_EQ(State(0), "Idle");
}

TEST_F(AnimatorTest, LoopingStateCountsLoopsInNormalizedTimeAndPoseWraps) {
    for (int i = 0; i < 40; ++i) Frame();  // 2.5 s of a 2 s idle
    // The state info keeps counting whole loops, 2.5 / 2 = 1.25, while the pose below holds just
    // the position within the loop, 0.25.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f, 1e-3f);
    const auto poses = animator->PoseValues();
    ASSERT_FALSE(poses.empty());
    EXPECT_EQ(poses[0].state, "Idle");
    EXPECT_NEAR(poses[0].normalizedTime, 0.25f, 1e-3f);
}

// Pose gives the weight of a state in the blend, from 0 to 1, and the two states of a fade add up
// to 1.
TEST_F(AnimatorTest, PoseCrossFadesOverTheTransitionDuration) {
    animator->SetFloat("Speed", 3);
    Frame();
    EXPECT_FLOAT_EQ(animator->Pose("Walk"), 1) << "no duration: a cut";
    // Speed 0 is below the 0.1 threshold, so the next step starts the way back to Idle.
    animator->SetFloat("Speed", 0);
    Frame();  // Walk -> Idle with a 0.2 s fade
    // The step that starts a fade gives it no time yet, so Walk still has the full weight.
    EXPECT_FLOAT_EQ(animator->Pose("Idle"), 0);
    EXPECT_FLOAT_EQ(animator->Pose("Walk"), 1);
    // Half of the 0.2 s fade; the second 0.1 s completes it.
    Frame(0.1f);
    EXPECT_NEAR(animator->Pose("Idle"), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->Pose("Walk"), 0.5f, 1e-4f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(animator->Pose("Idle"), 1);
    EXPECT_FLOAT_EQ(animator->Pose("Walk"), 0);
}

// With no layers and no declared parameters, values set by code are still stored and can be read
// back, missing ones read as 0 or false, and Play reports failure by returning false.
TEST(AnimatorBareTest, UndeclaredParametersAndEmptyMachineAreHarmless) {
    Scene scene;
    Animator& a = scene.CreateGameObject("empty").AddComponent<Animator>();
    a.SetFloat("Speed", 2);
    a.SetTrigger("Death");
    // Steps the animator directly, without a scene tick.
    a.Advance(1);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2);
    EXPECT_FLOAT_EQ(a.GetFloat("Missing"), 0);
    EXPECT_FALSE(a.GetBool("Missing"));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_TRUE(a.PoseValues().empty());
    EXPECT_FALSE(a.Play("Idle"));
}

// The three transitions are broken in three ways: an unknown target, no condition or exit time,
// and a parameter that is not declared. Loading must go on with the rest of the machine and log
// one message for each.
TEST(AnimatorBareTest, BrokenMachineDataIsLoggedAndNeverFires) {
    Scene scene;
    // Must exist before the load, as the messages are written during it.
    LogCapture log;
    StageLoader::LoadStageText(scene, R"({ "objects": [ { "id": "m", "name": "M", "components": [ {
      "type": "Animator", "parameters": [ { "name": "Go", "type": "Trigger" } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Idle" }, { "name": "Run" } ],
        "transitions": [ { "from": "Idle", "to": "Fly", "conditions": [ { "parameter": "Go" } ] },
                         { "from": "Idle", "to": "Run" },
                         { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Typo" } ] } ] } ] } ] } ] })",
                               "broken.json");
    EXPECT_TRUE(log.Contains("no state 'Fly'")) << log.Text();
    EXPECT_TRUE(log.Contains("neither conditions nor exit time")) << log.Text();
    EXPECT_TRUE(log.Contains("undeclared parameter 'Typo'")) << log.Text();
    Animator* a = scene.FindById("m")->GetComponent<Animator>();
    // Go is a declared trigger, but the one transition that uses it leads to the unknown state, so
    // Idle stays.
    a->SetTrigger("Go");
    scene.Tick(0.1f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    a->SetBool("Typo", true);  // written by code: conditions on it count from now on
    scene.Tick(0.1f);
    // Of the two transitions to Run, it is the one on Typo that fires. Its condition names no
    // mode, and a true bool satisfies it.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Run");
}

// A machine filled in from code must work like a loaded one. The layer has no transitions, so
// reaching Run takes a call to Play.
TEST(AnimatorBareTest, BuiltInCodeAndPlayJumpsToAState) {
    Scene scene;
    Animator& a = scene.CreateGameObject("built").AddComponent<Animator>();
    AnimatorLayer layer;
    layer.states = {{"Idle", 1, 1, true, {}}, {"Run", 0.5f, 1, true, {}}};
    layer.defaultState = "Nope";  // unknown: falls back to the first state
    a.layers = {layer};
    a.Advance(0.25f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).name, "Idle");
    // Play starts Run from its beginning, so 0.25 s of its 0.5 s length reads as 0.5 below.
    EXPECT_TRUE(a.Play("Run"));
    a.Advance(0.25f);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace mega

namespace mega {
namespace {

TEST(AnimatorEventTest, StateEventsFireOncePerPlay) {
    Scene scene;
    Animator& a = scene.CreateGameObject("events").AddComponent<Animator>();
    AnimatorLayer layer;
    // Event times are fractions of the state's length: Kick lasts 0.4 s, so its event at 0.5 comes
    // after 0.2 s. The event at 0 checks that one lying right at the start is not skipped.
    layer.states = {{"Walk", 1, 1, true, {{0.5f, "Step"}}}, {"Kick", 0.4f, 1, false, {{0, "Start"}, {0.5f, "Kick"}}}};
    a.layers = {layer};
    std::vector<std::string> heard;
    a.AnimationEvent.Subscribe([&](const std::string& name) { heard.push_back(name); });
    // The step lies at 0.5 of each loop, so 2.25 loops pass it at 0.5 and 1.5, and the next would
    // come at 2.5.
    for (int i = 0; i < 9; ++i) a.Advance(0.25f);  // 2.25 loops of the walk: two steps
    EXPECT_EQ(heard, (std::vector<std::string>{"Step", "Step"}));
    // Cleared before Play, so the start event is kept whether it fires in Play itself or in the
    // first Advance.
    heard.clear();
    a.Play("Kick");
    // One second is two and a half times the length of Kick. A looping state would have repeated
    // its events by then, but this one does not loop.
    for (int i = 0; i < 10; ++i) a.Advance(0.1f);  // plays once, then holds its end
    EXPECT_EQ(heard, (std::vector<std::string>{"Start", "Kick"}));
}

}  // namespace
}  // namespace mega
