// Object model, frame order, destruction, events, sequences, time, random and the command line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CommandLine.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"

namespace mega {
namespace {

// Shared by all probes, since AddComponent builds them without arguments and so cannot hand each
// one a log. The fixture empties it before each test.
std::vector<std::string> journal;

// Writes each hook call to the journal as "tag.Hook". The tag is set only after AddComponent
// returns, so a hook run inside that call would log an empty tag. Tests that check Awake by name
// therefore hold it back with a load or an inactive object.
struct Probe : Component {
    std::string tag;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

struct UpdateOnly : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Overrides no hook, so its entry point mask must be zero; otherwise it is plain data for the
// lookup and Ref tests.
struct Stamp : Component {
    std::string name = "rival";
    int experience = 0;
};

class CoreTest : public ::testing::Test {
protected:
    // Time is static and keeps its values from one test to the next, while the scene is a new
    // member for each test.
    void SetUp() override {
        Time::Reset();
        journal.clear();
    }
    Scene scene;
};

TEST_F(CoreTest, EntryPointsAreDetectedFromOverrides) {
    EXPECT_EQ(EntryPointsOf<UpdateOnly>(), unsigned(kEntryUpdate));
    EXPECT_EQ(EntryPointsOf<Stamp>(), 0u);
    // The mask covers only the three updates and Start. Probe also overrides Awake, OnEnable,
    // OnDisable and OnDestroy, and none of them adds a bit.
    EXPECT_EQ(EntryPointsOf<Probe>(), unsigned(kEntryUpdate | kEntryFixedUpdate | kEntryLateUpdate | kEntryStart));
}

TEST_F(CoreTest, LoadedObjectsAllAwakeBeforeAnyStartAndFrameOrderHolds) {
    scene.BeginLoad();
    scene.CreateGameObject("a").AddComponent<Probe>().tag = "a";
    scene.CreateGameObject("b").AddComponent<Probe>().tag = "b";
    EXPECT_TRUE(journal.empty()) << "Awake waits until the load ends";
    scene.EndLoad();
    // 0.02 s is exactly one fixed step, so FixedUpdate appears once per object. The list below is
    // ordered by hook first and by creation second: no object gets its next hook until all have
    // had the current one.
    scene.Tick(0.02f);
    std::vector<std::string> expected = {"a.Awake",       "b.Awake",       "a.OnEnable",   "b.OnEnable",
                                         "a.Start",       "b.Start",       "a.FixedUpdate", "b.FixedUpdate",
                                         "a.Update",      "b.Update",      "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(CoreTest, FixedStepsFollowTheAccumulator) {
    scene.CreateGameObject("a").AddComponent<Probe>().tag = "a";
    journal.clear();
    scene.Tick(0.05f);  // 2 steps, 0.01 left over
    scene.Tick(0.01f);  // 0.02 accumulated: one more
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 3);
    // Update follows the ticks and not the steps: two ticks give two Updates against three
    // FixedUpdates.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.Update"), 2);
}

TEST_F(CoreTest, DestroyedObjectLeavesAtOnceButItsDataStayReadable) {
    auto& go = scene.CreateGameObject("rival");
    auto& stamp = go.AddComponent<Stamp>();
    stamp.experience = 42;
    auto& counter = go.AddComponent<UpdateOnly>();
    Ref<Stamp> ref(&stamp);
    ASSERT_TRUE(ref.Exists());
    scene.Tick(0.016f);
    EXPECT_EQ(counter.updates, 1);

    scene.Destroy(go);
    // Exists() turns false within the Destroy call, before any tick, and Find no longer returns
    // the object either.
    EXPECT_FALSE(ref.Exists());
    EXPECT_EQ(scene.Find("rival"), nullptr);
    scene.Tick(0.016f);
    EXPECT_EQ(counter.updates, 1) << "no updates after destruction";
    // Read after a whole further tick, so the end of the frame must not free the component. Code
    // holding a Ref may still read the last values, but must ask Exists() to learn whether the
    // object is live.
    EXPECT_EQ(ref->experience, 42);
    EXPECT_EQ(ref->name, "rival");
    EXPECT_EQ(ref->gameObject().name(), "rival");
}

// Objects that refer to each other (and to themselves) must not keep a stage alive: each Ref in
// the ring below would otherwise hold the next one for ever.
struct Linked : Component {
    Ref<Linked> next;
    Ref<GameObject> self;
    std::function<void()> handler;  // as an event subscription would hold it
};

TEST(SceneLifetime, ObjectsReferringToEachOtherGoWithTheirStageAndTheirRefsReadNull) {
    // Weak pointers watch the real lifetime of the memory without extending it, which a Ref's own
    // answers could not prove.
    std::weak_ptr<Component> alive, destroyed;
    Ref<Linked> outside;
    {
        Scene stage("ring");
        std::vector<Linked*> ring;
        for (int i = 0; i < 3; ++i) ring.push_back(&stage.CreateGameObject("o" + std::to_string(i)).AddComponent<Linked>());
        for (size_t i = 0; i < ring.size(); ++i) {
            // The modulo closes the ring: for i = 2 the next index is 3 % 3 = 0. The self Ref and
            // the copy captured by the handler add two more ways in which a counted reference
            // would keep the object alive.
            ring[i]->next = Ref<Linked>(ring[(i + 1) % ring.size()]);
            ring[i]->self = Ref<GameObject>(&ring[i]->gameObject());
            ring[i]->handler = [keep = ring[i]->next] { (void)keep; };
        }
        alive = ring[0]->weak_from_this();
        destroyed = ring[1]->weak_from_this();
        outside = Ref<Linked>(ring[2]);
        // o1 is destroyed and a frame is run, so the checks cover both an object still live and
        // one already destroyed when the stage goes.
        stage.Destroy(ring[1]->gameObject());
        stage.Tick(0.02f);
        ASSERT_FALSE(destroyed.expired()) << "a destroyed object stays readable while its stage lives";
        EXPECT_EQ(ring[0]->next->gameObject().name(), "o1");
    }
    // The stage has left its scope, and with it both the live and the destroyed component must be
    // freed. The raw pointers in the ring went out of scope too; only the weak pointers and the
    // outside Ref may be asked now.
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(destroyed.expired());
    EXPECT_FALSE(outside.Exists());
    EXPECT_EQ(outside.get(), nullptr);
    EXPECT_FALSE(outside.IsNull()) << "it was set: only its stage has gone";
}

TEST_F(CoreTest, DestructionRunsDisableAtOnceAndDestroyAtFrameEnd) {
    auto& parent = scene.CreateGameObject("p");
    parent.AddComponent<Probe>().tag = "p";
    auto& child = scene.CreateGameObject("c", &parent);
    child.AddComponent<Probe>().tag = "c";
    scene.Tick(0.02f);
    journal.clear();
    scene.Destroy(parent);
    // Destroying the parent takes its child along, parent first. OnDestroy waits for the next
    // tick, and that tick adds no Update for either object.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    scene.Tick(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(CoreTest, InactiveObjectsAreSkippedAndWakeOnActivation) {
    auto& go = scene.CreateGameObject("panel");
    // Switched off before the component is added, so adding it runs no hook. Even Awake waits for
    // the activation.
    go.SetActive(false);
    go.AddComponent<Probe>().tag = "x";
    scene.Tick(0.02f);
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    scene.Tick(0.02f);
    EXPECT_EQ(journal.front(), "x.Awake");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "x.Update"), journal.end());
}

TEST_F(CoreTest, ComponentLookupInChildrenIsDepthFirstAndSkipsInactive) {
    auto& root = scene.CreateGameObject("root");
    auto& a = scene.CreateGameObject("a", &root);
    auto& a1 = scene.CreateGameObject("a1", &a);
    auto& b = scene.CreateGameObject("b", &root);
    auto& sa1 = a1.AddComponent<Stamp>();
    auto& sb = b.AddComponent<Stamp>();
    // a1 lies one level deeper than b, yet is found first because the whole branch under a is
    // searched before b. A breadth-first search would return sb.
    EXPECT_EQ(root.GetComponentInChildren<Stamp>(), &sa1);
    // Switching off a hides a1 as well, although a1 itself was not touched. Passing true brings
    // the branch back into the search.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Stamp>(), &sb);
    EXPECT_EQ(root.GetComponentInChildren<Stamp>(true), &sa1);
    EXPECT_EQ(root.GetComponentsInChildren<Stamp>(true).size(), 2u);
    // The search upwards starts with the object itself. Both this and the path lookup below still
    // work although a is inactive.
    EXPECT_EQ(a1.GetComponentInParent<Stamp>(), &sa1);
    EXPECT_EQ(root.FindChild("a/a1"), &a1);
}

TEST_F(CoreTest, TransformComposesWithItsParent) {
    auto& parent = scene.CreateGameObject("p");
    auto& child = scene.CreateGameObject("c", &parent);
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // The parent applies scale, then rotation, then position: (0, 0, 1) is doubled to (0, 0, 2),
    // turned 90° about y to (2, 0, 0) and moved by 10 to x = 12.
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child.transform().SetPosition({10, 5, 0});
    // Setting a world position runs the parent's transform backwards: 5 above the parent, divided
    // by its scale of 2, is 2.5.
    EXPECT_NEAR(child.transform().localPosition().y, 2.5f, 1e-4);
    Vector3 e = Quaternion::Euler(30, 45, 60).EulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
    // The version tells whether a pose changed since it was last looked at. A parent's move must
    // raise it in the child, or a value cached from the child's world pose would go stale.
    uint64_t v = child.transform().version();
    parent.transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(child.transform().version(), v) << "a parent's move marks its children moved";
    v = child.transform().version();
    parent.transform().SetLocalPosition({0, 0, 0});
    parent.transform().SetLocalRotation(parent.transform().localRotation());
    child.transform().SetLocalPosition(child.transform().localPosition());
    EXPECT_EQ(child.transform().version(), v) << "setting what is there moves nothing";
}

TEST_F(CoreTest, ChildrenOfAContainerAtTheOriginFollowItOnceItMoves) {
    auto& container = scene.CreateGameObject("units");
    auto& unit = scene.CreateGameObject("unit", &container);
    unit.transform().SetPosition({3, 0, 4});
    // Compared exactly, not within a tolerance: under a parent with no offset or turn, the world
    // pose must come through without rounding.
    EXPECT_EQ(unit.transform().localPosition(), Vector3(3, 0, 4));
    EXPECT_EQ(unit.transform().position(), Vector3(3, 0, 4));
    container.transform().SetLocalPosition({10, 0, 0});
    container.transform().SetLocalEulerAngles({0, 90, 0});
    // The turn takes (3, 0, 4) to (4, 0, -3), and the offset of 10 makes x = 14. The way back
    // below: (10, 0, 1) less the offset is (0, 0, 1), which turned back is (-1, 0, 0).
    EXPECT_NEAR(unit.transform().position().x, 14, 1e-4);
    EXPECT_NEAR(unit.transform().position().z, -3, 1e-4);
    unit.transform().SetPosition({10, 0, 1});
    EXPECT_NEAR(unit.transform().localPosition().x, -1, 1e-4);
    container.transform().SetLocalPosition({});
    container.transform().SetLocalRotation(Quaternion::identity());
    EXPECT_NEAR(unit.transform().position().x, -1, 1e-4) << "back at the origin, the local pose is the world pose";
}

TEST(EventTest, OrderIdentityAndChangesDuringARaise) {
    struct Listener {
        std::vector<int>* log;
        int id;
        // Packs listener and value into one number: 205 is listener 2 receiving 5. One log thus
        // shows both who was called and in what order.
        void On(int v) { log->push_back(id * 100 + v); }
    };
    std::vector<int> log;
    Event<int> e;
    e.Invoke(1);  // no subscriber: nothing happens
    Listener a{&log, 1}, b{&log, 2};
    e.Subscribe(&a, &Listener::On);
    e.Subscribe(&b, &Listener::On);
    e.Invoke(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205}));
    e.Unsubscribe(&a, &Listener::On);
    log.clear();
    e.Invoke(6);
    EXPECT_EQ(log, (std::vector<int>{206}));

    // Added and removed during a raise: effective from the next raise.
    log.clear();
    Listener c{&log, 3};
    // b is called before this handler, hence 207 and then 7; c joins during the raise and is not
    // called in it.
    auto token = e.Subscribe([&](int v) {
        log.push_back(v);
        e.Subscribe(&c, &Listener::On);
        e.Unsubscribe(&b, &Listener::On);
    });
    e.Invoke(7);
    EXPECT_EQ(log, (std::vector<int>{207, 7}));
    // A lambda has no object and method to be named by, so it is removed by its token. It has to
    // go before the next raise, or it would subscribe c a second time.
    e.Unsubscribe(token);
    log.clear();
    e.Invoke(8);
    EXPECT_EQ(log, (std::vector<int>{308}));
    EXPECT_TRUE(e.HasSubscribers());
}

// Each wait is followed by a log entry, so the last entry shows which wait the sequence has
// passed. The log pointer has no default and must be set before Run() is started.
struct Sequencer : Component {
    std::vector<std::string>* log;
    Sequence Run() {
        log->push_back("begin");
        co_await NextFrame{};
        log->push_back("frame");
        co_await WaitForSeconds{1.f};
        log->push_back("game 1s");
        co_await WaitForSecondsRealtime{0.5f};
        log->push_back("real 0.5s");
    }
};

TEST_F(CoreTest, SequencesWaitFramesGameAndRealSeconds) {
    std::vector<std::string> log;
    auto& s = scene.CreateGameObject("s").AddComponent<Sequencer>();
    s.log = &log;
    s.StartSequence(s.Run());
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    // This tick ends the NextFrame wait and starts the one second wait, so its own 0.1 s does not
    // count towards it. Nine more ticks make 0.9 s, the tenth completes the second.
    scene.Tick(0.1f);
    EXPECT_EQ(log.back(), "frame");
    for (int i = 0; i < 9; ++i) scene.Tick(0.1f);
    EXPECT_EQ(log.back(), "frame") << "0.9 s of game time is not yet 1 s";
    scene.Tick(0.1f);
    EXPECT_EQ(log.back(), "game 1s");
    // With a scale of 0 game time stands still, so only unscaled time can finish the last wait: 5
    // × 0.1 s = 0.5 s.
    Time::SetTimeScale(0);
    for (int i = 0; i < 5; ++i) scene.Tick(0.1f);
    EXPECT_EQ(log.back(), "real 0.5s") << "real seconds pass while the game is paused";
    // The scale belongs to the static Time and not to this scene, so it is put back here.
    Time::SetTimeScale(1);
}

TEST_F(CoreTest, SequencesStopWithTheirOwner) {
    std::vector<std::string> log;
    auto& go = scene.CreateGameObject("s");
    auto& s = go.AddComponent<Sequencer>();
    s.log = &log;
    s.StartSequence(s.Run());
    // Switching the object off ends its sequence for good: after switching it on again the log
    // still holds only "begin".
    go.SetActive(false);
    scene.Tick(0.1f);
    go.SetActive(true);
    scene.Tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    s.StartSequence(s.Run());
    scene.Destroy(go);
    scene.Tick(0.1f);
    // The second entry is the "begin" of the new sequence. Destroying its owner stops it before
    // "frame" is logged.
    EXPECT_EQ(log.size(), 2u);
}

TEST(TimeTest, DeltaIsCappedAndScaled) {
    Time::Reset();
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(10.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    // The cap comes before the scale: a frame of 10 s is first cut to the maximum, and half of
    // that is what the game sees.
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime() * 0.5f);
    Time::Reset();
}

TEST(RandomTest, RangesAndDeterminism) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper bound, so only 0, 1 and 2 may come; the float
        // range below may reach its upper bound.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // With three equally likely values, 2000 draws without a single 0 are practically
        // impossible, so a miss means that the lower bound is left out.
        sawMin |= v == 0;
        float f = Random::Range(2.f, 3.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 3.f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives its lower bound back instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace
}  // namespace mega

#include "platform/camera/Camera.hpp"

namespace mega {
namespace {

TEST(CameraTest, ViewportOfPointsInFrontOnTheEdgeAndBehind) {
    Scene scene;
    auto& go = scene.CreateGameObject("cam");
    auto& cam = go.AddComponent<Camera>();
    // With 90° and a square view, the visible half width and half height equal the distance: 10
    // units at depth 10. The viewport runs from 0 to 1 with 0.5 in the centre, and z is the
    // distance in world units.
    cam.fieldOfView = 90;
    cam.aspect = 1;
    Vector3 centre = cam.WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5);
    EXPECT_NEAR(centre.z, 10, 1e-5);
    Vector3 rightEdge = cam.WorldToViewportPoint({10, 0, 10});  // tan 45° = 1: the right edge
    EXPECT_NEAR(rightEdge.x, 1, 1e-5);
    // Half of the visible half height: 5 / 10 = 0.5 of the way from centre to top, so 0.5 + 0.25 =
    // 0.75.
    Vector3 top = cam.WorldToViewportPoint({0, 5, 10});
    EXPECT_NEAR(top.y, 0.75f, 1e-5);
    EXPECT_LT(cam.WorldToViewportPoint({0, 0, -3}).z, 0) << "behind the camera";

    go.transform().SetPosition({0, 10, 0});
    // A pitch of 90° turns the view from +z to -y, so the origin, 10 below the camera, is in the
    // centre at depth 10. The ray through the centre must point the same way down.
    go.transform().SetEulerAngles({90, 0, 0});  // looking straight down
    Vector3 below = cam.WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(below.x, 0.5f, 1e-4);
    EXPECT_NEAR(below.y, 0.5f, 1e-4);
    EXPECT_NEAR(below.z, 10, 1e-4);
    Ray ray = cam.ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(ray.direction.y, -1, 1e-4);
}

// A camera switched on with its set (the skin store's studio) takes over the view.
TEST(CameraTest, TheMainCameraIsTheEnabledOneOfHighestDepth) {
    Scene scene;
    // Camera::main() takes no scene, so the one to search has to be made current first.
    Scene::SetCurrent(&scene);
    auto& street = scene.CreateGameObject("street").AddComponent<Camera>();
    auto& studioObject = scene.CreateGameObject("studio");
    auto& studio = studioObject.AddComponent<Camera>();
    studio.depth = 1;
    // Has the same default depth as the street camera but is created later, which makes the tie
    // that street must win.
    auto& other = scene.CreateGameObject("other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &studio);
    studioObject.SetActive(false);
    EXPECT_EQ(Camera::main(), &street) << "the first of equals";
    // The object is switched on again so that only the disabled component can rule the studio
    // camera out.
    studioObject.SetActive(true);
    studio.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &street);
    (void)other;
    // The scene is a local, so the static pointer to it must not outlive this test.
    Scene::SetCurrent(nullptr);
}

}  // namespace
}  // namespace mega

namespace mega {
namespace {

TEST(CommandLineTest, WindowSizesAreWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"1280x720", true, 1280, 720}, {"720X1280", true, 720, 1280}, {"2520x1080", true, 2520, 1080},
        {"1280", false, 0, 0},         {"1280x", false, 0, 0},        {"x720", false, 0, 0},
        {"1280x720x3", false, 0, 0},   {"10x10", false, 0, 0},        {"99999x720", false, 0, 0},
        {"1280*720", false, 0, 0},     {"-1280x720", false, 0, 0},    {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at zero shows that a refused text writes nothing: for "1280x" the width was
        // readable, yet w must stay 0. Either letter case of x is accepted, text after the height
        // is not, and sizes outside the bounds are refused even when well formed.
        int w = 0, h = 0;
        EXPECT_EQ(ParseWindowSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

}  // namespace
}  // namespace mega
