// The dash: overlapping push sequences, one started per physics step while the flag is set, each
// moving the body by the fixed step length every frame.
#include "characters/Dash.hpp"
#include "characters/MonsterScene.hpp"

namespace mega::test {
namespace {

class DashTest : public MonsterScene {
protected:
    void SetUp() override {
        MonsterScene::SetUp();
        GameObject& body = scene.CreateGameObject("Body");
        body.transform().SetPosition({0, 0.02f, 0});
        controller = &body.AddComponent<CharacterController>();
        controller->center = {0, 1, 0};
        dash = &body.AddComponent<Dash>();
        dash->controller = RefTo(controller);
        dash->DashEnded.Subscribe([this] { ++ended; });
        Frames(1);
    }

    // Runs frames until the dash is idle; returns the number of sequences that were started.
    int RunOut() {
        int started = 0;
        for (int i = 0; i < 200; ++i) {
            if (dash->isDash) ++started;  // this frame's physics step starts one
            scene.Tick(kFrame);
        }
        return started;
    }

    Vector3 Position() const { return controller->transform().position(); }

    CharacterController* controller = nullptr;
    Dash* dash = nullptr;
    int ended = 0;
};

// Frame n moves every running sequence once: after three frames 1 + 2 + 3 moves of
// dashForce x fixed step, straight away from the direction and along the ground.
TEST_F(DashTest, SequencesOverlapAndMoveByTheFixedStep) {
    const Vector3 start = Position();
    dash->RunDash({0, 5, 2});
    Frames(3);
    const Vector3 moved = Position() - start;
    EXPECT_NEAR(moved.z, -6 * dash->DashForce() * kFrame, 1e-4f);
    EXPECT_NEAR(moved.x, 0, 1e-5f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
    EXPECT_EQ(dash->BaseForce(), dash->DashForce());
}

// One DashEnded per sequence, not per dash; the length of the vector and its y do not count.
TEST_F(DashTest, EndsOncePerSequenceAndIgnoresLengthAndHeight) {
    Vector3 start = Position();
    dash->RunDash({0, 5, 2});
    const int started = RunOut();
    const float first = (Position() - start).z;
    EXPECT_GT(started, 20);
    EXPECT_EQ(ended, started);
    EXPECT_FALSE(dash->isDash);

    // The same push toward -z: same direction, same three-frame build-up.
    start = Position();
    dash->RunDash({0, 0, 0.1f});
    EXPECT_EQ(dash->moveDirection, Vector3(0, 0, -1));
    Frames(3);
    EXPECT_NEAR((Position() - start).z, -6 * dash->DashForce() * kFrame, 1e-4f);
    EXPECT_LT(first, -6 * dash->DashForce() * kFrame);
}

// A vehicle switches its body off at the first DashEnded: in that frame the sequences still
// running push no more, only the one a physics step may have started at once.
TEST_F(DashTest, ABodySwitchedOffAtTheFirstEndIsNotPushedAfterIt) {
    dash->DashEnded.Subscribe([this] { controller->SetEnabled(false); });
    dash->RunDash({0, 0, 1});
    const float step = dash->DashForce() * Time::fixedDeltaTime();
    for (int i = 0; i < 200 && ended == 0; ++i) {
        const Vector3 before = Position();
        scene.Tick(kFrame);
        if (ended == 0) continue;
        EXPECT_LE((Position() - before).Magnitude(), step + 1e-4f);
        EXPECT_LT(before.z, -1.f) << "pushed toward -z before";
    }
    ASSERT_GT(ended, 0);
    const Vector3 atEnd = Position();
    Frames(60);
    EXPECT_EQ(Position(), atEnd);
}

// A zero direction runs and ends as usual but moves nothing; a disabled body is switched on.
TEST_F(DashTest, ZeroDirectionAndDisabledBody) {
    const Vector3 start = Position();
    dash->RunDash({0, 3, 0});
    const int started = RunOut();
    EXPECT_GT(started, 0);
    EXPECT_EQ(ended, started);
    EXPECT_NEAR((Position() - start).Magnitude(), 0, 1e-4f);

    controller->SetEnabled(false);
    dash->RunDash({1, 0, 0});
    Frames(1);
    EXPECT_TRUE(controller->enabled());
    EXPECT_LT(Position().x, start.x);
}

}  // namespace
}  // namespace mega::test
