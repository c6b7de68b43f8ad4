// The walking body of AI figures and its three kinds: heading draws, gravity, the yaw turn,
// speed control, wandering periods, fleeing from attack parts and the shooter's firing band.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "characters/Damager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "population/BotAI.hpp"
#include "population/ShooterNPCAI.hpp"
#include "population/StickmanAI.hpp"

namespace mega {
namespace {

// One tick of this length adds -15 / 60 = -0.25 to the falling speed, the amount the gravity
// checks below count in.
constexpr float kFrame = 1.f / 60.f;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Clock, random source and current scene are global, so each test starts them afresh; the fixed
// seed makes the random headings repeat from run to run.
class GroundAITest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Random::InitState(42);
        Scene::SetCurrent(&scene);
    }
    void TearDown() override {
        scene.DestroyAll();
        // Gives the scene a frame after DestroyAll while it is still the current one. The global
        // pointer is cleared only then, and before the scene member itself goes away.
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        Time::Reset();
    }

    template <class T>
    T& Figure(Vector3 position, const char* name = "Figure") {
        GameObject& object = scene.CreateGameObject(name);
        // Placed before the component is added, so the body is in position from its first frame.
        // The scene owns the object; callers only borrow the reference.
        object.transform().SetPosition(position);
        return object.AddComponent<T>();
    }

    // A capsule controller of total height 1.8 whose feet are at the object's position.
    CharacterController& Controller(CommonAI& ai) {
        auto& controller = ai.gameObject().AddComponent<CharacterController>();
        controller.radius = 0.3f;
        controller.height = 1.8f;
        // Half the height, so the capsule spans y = 0 to 1.8 above the object's position.
        controller.center = {0, 0.9f, 0};
        ai.characterController = RefTo(&controller);
        return controller;
    }

    void Ground() {
        GameObject& ground = scene.CreateGameObject("Ground");
        // The box is 1 thick, so its top face lies at y = 0, where the figures' feet start.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) scene.Tick(dt);
    }

    Scene scene{"AI"};
};

// ---- heading draws ----

TEST_F(GroundAITest, ContinuousHeadingDrawsXThenZFromTheSeededSource) {
    for (uint64_t seed : {1u, 7u, 1234u}) {
        // The expected heading is drawn first and the source is then seeded again, so the bot
        // meets the same two numbers. The comparison is exact: drawing z before x, or one extra
        // number in between, would fail it.
        Random::InitState(seed);
        const float x = Random::Range(-1.f, 1.f);
        const float z = Random::Range(-1.f, 1.f);
        const Vector3 expected = Vector3(x, 0, z).Normalized();

        Random::InitState(seed);
        BotAI& bot = Figure<BotAI>({0, 0, 0});
        // An inactive body still draws its heading in Start but does not walk.
        bot.isActivate = false;
        Frames(1);  // Start draws the first heading
        EXPECT_EQ(bot.moveVector, expected) << "seed " << seed;
        EXPECT_NEAR(bot.moveVector.Magnitude(), 1, 1e-5f);

        Random::InitState(seed);
        bot.Activate();  // a fresh draw of the same kind
        EXPECT_EQ(bot.moveVector, expected);
    }
}

TEST_F(GroundAITest, IntegerHeadingIsOneOfFourAndNeverTowardsPlusXOrPlusZ) {
    // Each of x and z comes out as -1 or 0, so (-1, -1) normalized is (-0.707, -0.707). The lookup
    // below is by exact float value, so this must equal the normalized component to the last bit;
    // a -0 is no problem, as it compares equal to 0.
    const float d = 1 / std::sqrt(2.f);
    std::map<std::pair<float, float>, int> seen;
    constexpr int kDraws = 800;
    for (int i = 0; i < kDraws; ++i) {
        StickmanAI& stickman = Figure<StickmanAI>({0, 0, 0});
        stickman.isActivate = false;
        Frames(1);
        const Vector3 h = stickman.moveVector;
        EXPECT_EQ(h.y, 0);
        ++seen[{h.x, h.z}];
        // A new figure per draw, since Start draws only once; the old one goes so that 800 of them
        // do not pile up.
        scene.Destroy(stickman.gameObject());
    }
    ASSERT_EQ(seen.size(), 4u);
    for (auto key : {std::pair{-d, -d}, std::pair{-1.f, 0.f}, std::pair{0.f, -1.f}, std::pair{0.f, 0.f}}) {
        ASSERT_TRUE(seen.count(key)) << key.first << ", " << key.second;
        // 200 expected for each heading, give or take 80. The spread of a fair draw is about 12,
        // so only a lopsided one falls outside.
        EXPECT_NEAR(seen[key], kDraws / 4, kDraws / 10);
    }
}

// ---- the base step ----

TEST_F(GroundAITest, FallsWithoutCapAndResetsToASmallPushOnceDown) {
    // High enough for more than two seconds of free fall. There is no controller and no ground in
    // this scene.
    StickmanAI& body = Figure<StickmanAI>({0, 200, 0});
    Frames(1);
    // -0.25, not -2.25: the reset to -2 needs a body that is both grounded and already moving
    // down, and this one starts at rest.
    EXPECT_NEAR(body.verticalVelocity, -15 * kFrame, 1e-5f) << "grounded at start, but not falling yet";
    Frames(119);
    EXPECT_NEAR(body.verticalVelocity, -15 * 120 * kFrame, 1e-3f) << "still accelerating: no terminal speed";

    while (body.transform().position().y >= body.groundedRadius) Frames(1);
    // Nothing here could be touched, so being grounded follows from the height alone, once it is
    // under groundedRadius.
    EXPECT_TRUE(body.grounded);
    Frames(1);
    // The step after landing first resets the speed to -2 and then adds gravity: -2 - 0.25 =
    // -2.25.
    EXPECT_NEAR(body.verticalVelocity, -2 - 15 * kFrame, 1e-5f);
}

TEST_F(GroundAITest, WalksOnARealControllerAtItsSpeedAndStaysOnTheGround) {
    Ground();
    BotAI& bot = Figure<BotAI>({0, 0, 0});
    Controller(bot);
    bot.SetSpeed(3);
    Frames(1);
    // Set after the first frame, because Start draws a random heading that would overwrite it. The
    // start point is read after that frame too, as the body may have moved in it. The 60 frames
    // that follow last 1 s, well within the rival's 5 s period, so no new heading comes in
    // between.
    bot.SetMoveVector({0, 0, 1});
    const Vector3 start = bot.transform().position();
    Frames(60);
    const Vector3 end = bot.transform().position();
    EXPECT_NEAR(end.z - start.z, 3, 0.1f);
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.y, 0, 0.05f);
    EXPECT_TRUE(bot.grounded);
    EXPECT_NEAR(bot.verticalVelocity, -2 - 15 * kFrame, 1e-5f) << "the push that keeps it down";
}

TEST_F(GroundAITest, SlidesAlongAWallInsteadOfPassingThrough) {
    Ground();
    GameObject& wall = scene.CreateGameObject("Wall");
    wall.transform().SetPosition({0, 2, 3});
    wall.AddComponent<BoxCollider>().size = {40, 4, 1};  // face at z = 2.5
    BotAI& bot = Figure<BotAI>({0, 0, 0});
    Controller(bot);
    bot.SetSpeed(4);
    Frames(1);
    bot.SetMoveVector(Vector3(1, 0, 1).Normalized());
    Frames(120);
    const Vector3 end = bot.transform().position();
    // The controller's radius is 0.3, so its centre has to stay that far from the face; 0.29
    // leaves a hundredth for contact tolerance.
    EXPECT_LT(end.z, 2.5f - 0.29f);
    // Each axis gets 4 * 0.707 = 2.83 per second, so the wall is met after about 0.8 s at x of
    // about 2.2. A body that stopped there would fail; one that slides gets to about 5.6 in the 2
    // s.
    EXPECT_GT(end.x, 3) << "it kept the part of the move along the wall";
}

// Yaw 0 faces +Z and 90 faces +X. targetYaw has to be the yaw that moveVector points to, since the
// test compares the body with it and does not work it out.
struct TurnCase {
    const char* name;
    float startYaw;
    Vector3 moveVector;
    float targetYaw;
};

class YawTurnTest : public GroundAITest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(YawTurnTest, TurnsTheShorterWayWithoutOvershootAndSettles) {
    const TurnCase& c = GetParam();
    StickmanAI& body = Figure<StickmanAI>({0, 0, 0});
    body.transform().SetRotation(Quaternion::Euler(0, c.startYaw, 0));
    // Inactive for the frame in which Start draws its random heading, so the body does not turn
    // towards that one and the turn begins at startYaw.
    body.isActivate = false;
    Frames(1);
    body.isActivate = true;
    body.SetMoveVector(c.moveVector);
    body.SetSpeed(2);
    // Signed and the shorter way round: from 170 to -170 it is +20, not -340. Its sign is the
    // direction the body has to turn in.
    const float total = Mathf::DeltaAngle(c.startYaw, c.targetYaw);
    float previous = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        const float turned = Mathf::DeltaAngle(c.startYaw, body.transform().eulerAngles().y);
        // Three checks per frame: the turn does not go back, does not pass the target and goes the
        // right way. The sign is looked at only beyond the tolerance, because a turn of nearly 0
        // can show either sign from rounding.
        ASSERT_GE(std::fabs(turned), std::fabs(previous) - 1e-3f) << "frame " << i;
        ASSERT_LE(std::fabs(turned), std::fabs(total) + 1e-3f) << "overshoot at frame " << i;
        if (std::fabs(turned) > 1e-3f) {
            ASSERT_EQ(turned > 0, total > 0) << "the longer way at frame " << i;
        }
        previous = turned;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(body.transform().eulerAngles().y, c.targetYaw), 0, 0.5f);
    // Euler angles may read just under 360 for a tiny negative tilt; DeltaAngle from 0 folds that
    // back to nearly 0.
    EXPECT_NEAR(Mathf::DeltaAngle(0, body.transform().eulerAngles().x), 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, body.transform().eulerAngles().z), 0, 1e-3f);
}

// AcrossTheBack builds its vector as (sin yaw, 0, cos yaw) for yaw -170, so the short way leads
// over the 180 seam. ZeroMoveFacesPlusZ shows that a zero vector still turns the body, to yaw 0.
// The names become part of the gtest names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Turns, YawTurnTest,
    ::testing::Values(TurnCase{"QuarterRight", 0, {1, 0, 0}, 90}, TurnCase{"QuarterLeft", 0, {-1, 0, 0}, -90},
                      TurnCase{"AcrossTheBack", 170, {std::sin(-170 * Mathf::Deg2Rad), 0, std::cos(-170 * Mathf::Deg2Rad)}, -170},
                      TurnCase{"ZeroMoveFacesPlusZ", 60, {0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Turned by something else halfway through its turn, a body turns on from where it was put.
TEST_F(GroundAITest, ABodyTurnedByHandTurnsOnFromWhereItWasPut) {
    StickmanAI& body = Figure<StickmanAI>({0, 0, 0});
    Frames(1);
    body.SetMoveVector({1, 0, 0});
    Frames(5);
    const float halfway = body.transform().eulerAngles().y;
    // Makes sure that the body is caught in mid-turn: the test proves nothing if it has not
    // started or has already arrived at 90.
    ASSERT_GT(halfway, 5.f);
    ASSERT_LT(halfway, 85.f);
    body.transform().SetRotation(Quaternion::Euler(0, 150, 0));
    Frames(1);
    // A body that kept its own copy of the angle would go on from under 85, far outside the 10
    // degrees allowed here for one frame of turning.
    EXPECT_NEAR(body.transform().eulerAngles().y, 150.f, 10.f) << "not from " << halfway;
    Frames(90);
    EXPECT_NEAR(body.transform().eulerAngles().y, 90.f, 0.5f);
}

TEST_F(GroundAITest, ZeroMoveVectorWithSpeedDoesNotWalk) {
    // Away from the origin, so that a jump to zero would show as well. Only x and z are compared,
    // since gravity acts on y.
    StickmanAI& body = Figure<StickmanAI>({2, 0, 3});
    Frames(1);
    body.SetMoveVector(Vector3::zero());
    body.SetSpeed(5);
    const Vector3 start = body.transform().position();
    Frames(30);
    EXPECT_NEAR(body.transform().position().x, start.x, 1e-5f);
    EXPECT_NEAR(body.transform().position().z, start.z, 1e-5f);
}

TEST_F(GroundAITest, StopKeepsTheDefaultSpeedForUnstop) {
    StickmanAI& body = Figure<StickmanAI>({0, 0, 0});
    body.SetSpeed(4);
    body.Stop();
    EXPECT_EQ(body.speed, 0);
    EXPECT_EQ(body.defaultSpeed, 4);
    body.Unstop();
    EXPECT_EQ(body.speed, 4);
    body.Stop();
    // SetSpeed on a stopped body takes effect at once, with no Unstop; it writes both speed and
    // defaultSpeed, while Stop zeroes speed alone.
    body.SetSpeed(3);
    EXPECT_EQ(body.speed, 3);
    body.SetMoveVector({2, 0, 0});
    EXPECT_EQ(body.moveVector, Vector3(2, 0, 0)) << "stored as given";
}

TEST_F(GroundAITest, DeactivateStopsTheBodyAndSwitchesItsControllerOff) {
    // Without a controller, so Deactivate has to cope with an empty characterController.
    StickmanAI& bare = Figure<StickmanAI>({0, 5, 0});
    Frames(1);
    const Vector3 heading = bare.moveVector;
    bare.Deactivate();
    EXPECT_FALSE(bare.isActivate);
    Frames(10);
    EXPECT_EQ(bare.moveVector, heading);
    // The one active frame fell by 0.25 / 60, about 0.004; the ten frames after it add nothing.
    EXPECT_NEAR(bare.transform().position().y, 5 - 15 * kFrame * kFrame, 1e-4f) << "nothing moves";

    Ground();
    BotAI& bot = Figure<BotAI>({5, 0, 0});
    CharacterController& controller = Controller(bot);
    // No frame has run for this bot, so both calls must work before its Start.
    bot.Deactivate();
    EXPECT_FALSE(controller.enabled());
    bot.Activate();
    EXPECT_TRUE(controller.enabled());
    EXPECT_TRUE(bot.isActivate);
}

// ---- wandering ----

TEST_F(GroundAITest, RivalChangesHeadingOncePerPeriodInTheStepAfterItRunsOut) {
    BotAI& bot = Figure<BotAI>({0, 0, 0});
    bot.isActivate = false;  // the heading logic runs all the same
    std::vector<int> changes;
    // Frame 1, in which Start draws the first heading; the loop counts on from 2. 20 frames of
    // 0.25 s make the 5 s period, and 0.25 is exact in binary, so no rounding can push the change
    // into a neighbouring frame.
    Frames(1, 0.25f);
    Vector3 heading = bot.moveVector;
    for (int frame = 2; frame <= 81; ++frame) {
        Frames(1, 0.25f);
        if (!(bot.moveVector == heading)) changes.push_back(frame);
        heading = bot.moveVector;
    }
    // The period runs out in the Update of frames 20, 40, ...; the next physics step draws.
    EXPECT_EQ(changes, (std::vector<int>{21, 41, 61, 81}));
}

// Records the rival's heading after its physics step, every step.
struct HeadingProbe : Component {
    // Not owned, and read without a check in FixedUpdate, so it must be set before the first Tick.
    BotAI* bot = nullptr;
    std::vector<Vector3> headings;
    void FixedUpdate() override { headings.push_back(bot->moveVector); }
};

TEST_F(GroundAITest, ALongFrameChangesTheHeadingAtMostOnceInItsFirstStep) {
    BotAI& bot = Figure<BotAI>({0, 0, 0});
    bot.isActivate = false;
    // Six periods fit into one 0.3 s frame, yet only one draw may come of them.
    bot.checkPeriod = 0.05f;
    // Added after the BotAI on the same object, so that its FixedUpdate sees the heading the bot
    // has just settled.
    HeadingProbe& probe = bot.gameObject().AddComponent<HeadingProbe>();
    probe.bot = &bot;
    // Lets Start draw and the period run out once, so each frame of the loop begins with a draw
    // due.
    Frames(1, 0.3f);
    for (int frame = 0; frame < 5; ++frame) {
        probe.headings.clear();
        const Vector3 before = bot.moveVector;
        Frames(1, 0.3f);
        ASSERT_GE(probe.headings.size(), 10u);
        EXPECT_FALSE(probe.headings[0] == before) << "the first step of the frame draws";
        for (size_t i = 1; i < probe.headings.size(); ++i) EXPECT_EQ(probe.headings[i], probe.headings[0]);
        // The 0.25 s by which the frame overran the period is dropped, not carried over to the
        // next.
        EXPECT_FLOAT_EQ(bot.currentTimer, 0.05f) << "restarted at the full period";
    }
}

// ---- fleeing ----

TEST_F(GroundAITest, StickmanRunsFromAnAttackPartAndIgnoresOtherColliders) {
    StickmanAI& stickman = Figure<StickmanAI>({0, 0, 0});
    stickman.isActivate = false;
    Frames(1);
    const float speed = stickman.speed;

    GameObject& crate = scene.CreateGameObject("Crate");
    crate.transform().SetPosition({-3, 0, 0});
    Collider& crateCollider = crate.AddComponent<BoxCollider>();
    stickman.SetMoveVector({0, 0, 1});
    // Called directly, with no physics involved. A crate taken for an attack part would send the
    // figure to +X, away from x = -3.
    stickman.OnTriggerEnter(crateCollider);
    EXPECT_EQ(stickman.moveVector, Vector3(0, 0, 1));

    GameObject& tail = scene.CreateGameObject("Tail");
    tail.AddComponent<Damager>();
    Collider& tailCollider = tail.AddComponent<SphereCollider>();
    tail.transform().SetPosition({3, 5, 4});
    stickman.OnTriggerEnter(tailCollider);
    // Away from the tail in the ground plane, its height of 5 ignored: -(3, 4) / 5 = (-0.6, -0.8).
    ExpectNear(stickman.moveVector, {-0.6f, 0, -0.8f});

    tail.transform().SetPosition({0, 6, 0});
    stickman.OnTriggerEnter(tailCollider);
    EXPECT_EQ(stickman.moveVector, Vector3::zero()) << "straight above: it stands";
    EXPECT_EQ(stickman.speed, speed);
}

TEST_F(GroundAITest, StickmanTriggerVolumeReportsAnAttackPartThroughPhysics) {
    Ground();
    StickmanAI& stickman = Figure<StickmanAI>({0, 0, 0});
    auto& volume = stickman.gameObject().AddComponent<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 2;
    stickman.isActivate = false;
    Frames(1);
    // A heading that fleeing from this tail could not give, so the last check shows that the
    // trigger changed it.
    stickman.SetMoveVector({1, 0, 0});

    // A monster's tail: an attack part on the monster's controller body.
    GameObject& monster = scene.CreateGameObject("Monster");
    monster.transform().SetPosition({0, 0, 10});
    auto& body = monster.AddComponent<CharacterController>();
    body.center = {0, 1, 0};
    GameObject& tail = scene.CreateGameObject("Tail", &monster);
    // The tail starts at z = 9, far outside the volume of radius 2. Moving the monster by -7.5
    // brings it to z = 1.5 at height 1, a distance of about 1.8, so its 0.5 sphere overlaps the
    // volume and the stickman runs towards -Z.
    tail.transform().SetLocalPosition({0, 1, -1});
    tail.AddComponent<Damager>();
    tail.AddComponent<SphereCollider>().radius = 0.5f;
    Frames(2);
    EXPECT_EQ(stickman.moveVector, Vector3(1, 0, 0));
    body.Move({0, 0, -7.5f});
    Frames(2);
    ExpectNear(stickman.moveVector, {0, 0, -1});
}

// ---- the shooter's band ----

class ShooterTest : public GroundAITest {
protected:
    void Build() {
        shooter = &Figure<ShooterNPCAI>({0, 0, 0}, "Shooter");
        animator = &shooter->gameObject().AddComponent<Animator>();
        GameObject& fire = scene.CreateGameObject("GunFire", &shooter->gameObject());
        // Hidden from the start, so that a visible effect can only come from the shooter or from
        // the test's own SetActive.
        fire.SetActive(false);
        shooter->animator = RefTo(animator);
        shooter->gunFire = Ref<GameObject>(fire.SharedFromThis());
        target = &scene.CreateGameObject("Target").transform();
        shooter->SetTarget(RefTo(target));
        shooter->SetSpeed(1.5f);
        // Inactive, so the body stays put; the band logic runs regardless.
        shooter->Deactivate();
    }
    bool Fireing() const { return animator->GetBool("IsFireing"); }
    bool GunFireShown() const { return shooter->gunFire->activeSelf(); }

    // Set by Build, which a test must call first; the scene owns what they point to.
    ShooterNPCAI* shooter = nullptr;
    Animator* animator = nullptr;
    Transform* target = nullptr;
};

struct BandCase {
    const char* name;
    Vector3 target;
    enum { Away, Towards, Fire } expected;
};

class ShooterBandTest : public ShooterTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(ShooterBandTest, KeepsTheTargetBetweenSevenAndTwelveInThreeDimensions) {
    const BandCase& c = GetParam();
    Build();
    target->SetPosition(c.target);
    Frames(1);
    // The heading is flat even though the distance that picks the zone counts height.
    const Vector3 towards = Vector3(c.target.x, 0, c.target.z).Normalized();
    switch (c.expected) {
        case BandCase::Fire:
            EXPECT_EQ(shooter->speed, 0);
            // Only speed is zeroed in the band; the walking speed is kept for when the target
            // leaves it.
            EXPECT_EQ(shooter->defaultSpeed, 1.5f);
            // The heading goes on pointing at the target at speed 0, because the body turns by it.
            ExpectNear(shooter->moveVector, towards);
            EXPECT_TRUE(Fireing());
            EXPECT_TRUE(GunFireShown());
            break;
        case BandCase::Away:
        case BandCase::Towards:
            EXPECT_EQ(shooter->speed, 1.5f);
            ExpectNear(shooter->moveVector, c.expected == BandCase::Away ? -towards : towards);
            EXPECT_FALSE(Fireing());
            EXPECT_FALSE(GunFireShown());
            break;
    }
}

// Both ends of the band belong to it. Height decides two cases: {10, 8, 0} is 12.8 away and too
// far, though 10 along the ground; {5, 5, 0} is 7.07 away and in range, though only 5 along the
// ground.
INSTANTIATE_TEST_SUITE_P(Band, ShooterBandTest,
                         ::testing::Values(BandCase{"ExactlySeven", {7, 0, 0}, BandCase::Fire},
                                           BandCase{"ExactlyTwelve", {0, 0, -12}, BandCase::Fire},
                                           BandCase{"JustInside", {6, 0, 6}, BandCase::Fire},
                                           BandCase{"JustUnderSeven", {6.99f, 0, 0}, BandCase::Away},
                                           BandCase{"JustOverTwelve", {12.01f, 0, 0}, BandCase::Towards},
                                           BandCase{"HighAboveCountsItsHeight", {10, 8, 0}, BandCase::Towards},
                                           BandCase{"CloseButHighFires", {5, 5, 0}, BandCase::Fire}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShooterTest, FiringStartsOncePerEntryIntoTheBand) {
    Build();
    target->SetPosition({9, 0, 0});
    Frames(1);
    ASSERT_TRUE(GunFireShown());
    // Hidden by hand while the firing flag stays on: a shooter that showed the effect every frame
    // would bring it back.
    shooter->gunFire->SetActive(false);
    Frames(3);
    EXPECT_FALSE(GunFireShown()) << "shown only when the firing flag was off";

    target->SetPosition({20, 0, 0});
    Frames(1);
    EXPECT_FALSE(Fireing());
    shooter->gunFire->SetActive(true);
    Frames(1);
    EXPECT_FALSE(GunFireShown()) << "hidden every frame outside the band";

    target->SetPosition({0, 0, 8});
    Frames(1);
    EXPECT_TRUE(Fireing());
    EXPECT_TRUE(GunFireShown());
}

TEST_F(ShooterTest, WithoutATargetItOnlyWalks) {
    Build();
    shooter->SetTarget(nullptr);
    // The target is gone before the first frame, so Start and the band logic meet an empty
    // reference.
    Frames(1);
    shooter->Activate();
    // Read after Activate, which draws a new heading; from here on nothing may change it.
    const Vector3 heading = shooter->moveVector;
    Frames(10);
    EXPECT_EQ(shooter->moveVector, heading);
    EXPECT_EQ(shooter->speed, 1.5f);
    EXPECT_FALSE(Fireing());
    // Ten frames at 1.5 cover 0.25, and the two parts of a straight walk add up to at least its
    // length, so 0.1 leaves room.
    EXPECT_GT(std::fabs(shooter->transform().position().x) + std::fabs(shooter->transform().position().z), 0.1f);
}

TEST_F(ShooterTest, AnActiveShooterWalksOutOfTheNearZoneAndTurnsToFire) {
    Build();
    Ground();
    Controller(*shooter);
    shooter->Activate();
    target->SetPosition({3, 0, 0});
    Frames(1);
    // Starting 3 away, the shooter backs off 4 units at 1.5 per second, about 160 frames; the
    // limit of 600 only ends the loop if it fails to.
    for (int i = 0; i < 600 && !Fireing(); ++i) Frames(1);
    ASSERT_TRUE(Fireing());
    const float distance = Vector3::Distance(shooter->transform().position(), target->position());
    EXPECT_GE(distance, 7);
    // One frame's walk is 0.025, so it has to stop within a few frames of reaching 7.
    EXPECT_LT(distance, 7.1f);
    Frames(60);
    // It walked off facing -X, so it has to make a half turn on the spot to look along +X, which
    // is yaw 90.
    EXPECT_NEAR(Mathf::DeltaAngle(shooter->transform().eulerAngles().y, 90), 0, 1) << "faces the target";
}

TEST_F(GroundAITest, StageDataSetsTheWalkersByTheirFieldNames) {
    // A ref without "component" is resolved by the field's type: "rival" gives the
    // CharacterController on that object, "unit-fire" the object itself. checkPeriod and gravity
    // differ from the 5 and -15 seen in the tests above, so a key that was not read would show.
    StageLoader::LoadStageText(scene, R"({"objects": [
      {"id": "rival", "name": "Rival", "components": [{"type": "CharacterController"},
        {"type": "BotAI", "characterController": {"ref": "rival"}, "checkPeriod": 2, "speed": 3, "defaultSpeed": 3,
         "groundedRadius": 0.5, "gravity": -20, "rotationSmoothTime": 0.2, "terminalVelocity": 60}]},
      {"id": "walker", "name": "Stickman", "components": [{"type": "StickmanAI", "isActivate": false}]},
      {"id": "unit", "name": "Soldier", "components": [{"type": "Animator"},
        {"type": "ShooterNPCAI", "animator": {"ref": "unit"}, "gunFire": {"ref": "unit-fire"},
         "target": {"ref": "walker", "component": "Transform"}}],
       "children": [{"id": "unit-fire", "name": "GunFire"}]}]})",
                               "walkers.json");
    const BotAI& bot = *scene.FindById("rival")->GetComponent<BotAI>();
    EXPECT_EQ(bot.characterController.get(), scene.FindById("rival")->GetComponent<CharacterController>());
    EXPECT_EQ(bot.checkPeriod, 2);
    EXPECT_EQ(bot.speed, 3);
    EXPECT_EQ(bot.defaultSpeed, 3);
    EXPECT_EQ(bot.groundedRadius, 0.5f);
    EXPECT_EQ(bot.gravity, -20);
    EXPECT_EQ(bot.rotationSmoothTime, 0.2f);
    EXPECT_EQ(bot.terminalVelocity, 60);
    EXPECT_FALSE(scene.FindById("walker")->GetComponent<StickmanAI>()->isActivate);
    const ShooterNPCAI& unit = *scene.FindById("unit")->GetComponent<ShooterNPCAI>();
    EXPECT_TRUE(unit.animator.Exists());
    EXPECT_EQ(unit.gunFire.get(), scene.FindById("unit-fire"));
    EXPECT_EQ(unit.target.get(), &scene.FindById("walker")->transform());
}

}  // namespace
}  // namespace mega
