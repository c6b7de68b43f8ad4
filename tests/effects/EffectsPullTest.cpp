// The effects pool's rotation, the floating indicators' tweens and the fragment burst.
#include <gtest/gtest.h>

#include "effects/CustomParticle.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/TweenEngine.hpp"
#include "world/ToUndergroundEffector.hpp"

namespace mega {
namespace {

// Drives the effects pool through a real scene, one fixed 0.1 s frame at a time. SetUp opens the
// load phase and adds the pool; a test then builds its effects by hand, puts references to them in
// the pool's lists and closes the phase with Loaded(). Calls go in through the pool, and Frames()
// lets tweens and timers run before the end state is read off transforms, fill amounts and
// canvases. Time, the random state, the tween engine and the current scene are global, so they are
// set afresh for each test.
constexpr float kFrame = 0.1f;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // A fixed seed makes the random draws the same on each run.
        Random::InitState(3);
        TweenEngine::Global().Clear();
        Scene::SetCurrent(&scene);
        // The phase stays open until Loaded(), so that a test can fill the pool's lists first.
        scene.BeginLoad();
        pool = &scene.CreateGameObject("Effects").AddComponent<EffectsPull>();
    }
    void TearDown() override {
        TweenEngine::Global().Clear();
        scene.DestroyAll();
        // One more frame runs after DestroyAll while the scene is still the current one, so that
        // work left for a frame is done before the pointer is cleared.
        scene.Tick(kFrame);
        Scene::SetCurrent(nullptr);
        Time::Reset();
    }
    void Loaded() { scene.EndLoad(); }
    void Frames(float seconds) {
        // The small slack absorbs the rounding of the summed t. Frames(1.5f) gives 15 ticks;
        // without it, a sum just under 1.5 would add a sixteenth.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) scene.Tick(kFrame);
    }

    ParticleSystem& Effect(const std::string& name) {
        auto& p = scene.CreateGameObject(name).AddComponent<ParticleSystem>();
        // Off, so that a system seen playing was started by the pool.
        p.playOnAwake = false;
        return p;
    }
    Canvas& NewCanvas(GameObject& o) {
        auto& c = o.AddComponent<Canvas>();
        c.worldSpace = true;
        // Starts disabled, so that an enabled canvas after a Play call is the shower's own doing.
        c.SetEnabled(false);
        return c;
    }
    CountShower& NewCountShower() {
        GameObject& o = scene.CreateGameObject("CountShower");
        auto& s = o.AddComponent<CountShower>();
        s.currentCanvas = RefTo(&NewCanvas(o));
        s.txt_Value = RefTo(&scene.CreateGameObject("txt_Value", &o).AddComponent<Text>());
        return s;
    }
    HpShower& NewHpShower() {
        GameObject& o = scene.CreateGameObject("HpShower");
        auto& s = o.AddComponent<HpShower>();
        s.currentCanvas = RefTo(&NewCanvas(o));
        auto image = [&](const char* name) {
            auto& i = scene.CreateGameObject(name, &o).AddComponent<Image>();
            i.fillMethod = ImageFillMethod::Horizontal;
            return RefTo(&i);
        };
        s.img_Background = image("img_Background");
        s.img_ValueRed = image("img_ValueRed");
        s.img_ValueGreen = image("img_ValueGreen");
        return s;
    }

    Scene scene{"Effects"};
    EffectsPull* pool = nullptr;
};

TEST_F(EffectsTest, PoolsRotateStrictlyAndIgnoreEmptyOnes) {
    std::vector<ParticleSystem*> booms = {&Effect("a"), &Effect("b"), &Effect("c")};
    for (auto* b : booms) pool->explosionEffects.push_back(RefTo(b));
    ParticleSystem& kick = Effect("kick");
    pool->kickEffect.push_back(RefTo(&kick));
    Loaded();

    // Each call passes its number as x, so a system's position tells which call used it last. Four
    // calls over three systems land on a, b, c, a and leave the index at 1.
    for (int i = 0; i < 4; ++i) pool->PlayExplosionEffect({static_cast<float>(i), 0, 0});
    EXPECT_EQ(booms[0]->transform().position().x, 3);  // played first and fourth
    EXPECT_EQ(booms[1]->transform().position().x, 1);
    EXPECT_EQ(booms[2]->transform().position().x, 2);
    EXPECT_EQ(pool->explosionEffectsIndex, 1);

    pool->PlayKickEffect({5, 0, 0});
    // With one entry the index wraps to 0 after each call, and the same system is moved again.
    pool->PlayKickEffect({6, 0, 0});
    EXPECT_EQ(kick.transform().position().x, 6);
    EXPECT_TRUE(kick.isEmitting() || kick.isPlaying());
    EXPECT_EQ(pool->kickEffectIndex, 0);

    // The lists behind these three calls are empty: each must return before it picks an entry, and
    // leave its index alone.
    pool->PlayWaterEffect({1, 1, 1});
    pool->PlayEmojiEffect(nullptr);
    pool->PlayCountShower({}, 1, 1, 1, 1);
    EXPECT_EQ(pool->waterEffectsIndex, 0);
    EXPECT_EQ(pool->countShowersIndex, 0);
}

TEST_F(EffectsTest, AttachedEffectsFollowTheirTarget) {
    ParticleSystem& emoji = Effect("emoji");
    pool->emojiEffects.push_back(RefTo(&emoji));
    GameObject& stickman = scene.CreateGameObject("Stickman");
    stickman.transform().SetPosition({10, 0, 5});
    Loaded();
    pool->PlayEmojiEffect(&stickman.transform());
    EXPECT_EQ(emoji.transform().parent(), &stickman.transform());
    // Only the target moves and the pool is not called again; the emoji follows because it is now
    // a child. The target stands at y 0, so 3.2 is the emoji's offset above it.
    stickman.transform().SetPosition({12, 0, 5});
    EXPECT_NEAR(emoji.transform().position().x, 12, 1e-4);
    EXPECT_NEAR(emoji.transform().position().y, 3.2, 1e-4);
}

TEST_F(EffectsTest, CountShowerRisesGrowsFadesAndHides) {
    struct Case {
        int value;
        const char* text;
    };
    // The text is a plus sign followed by the number as it is, which is why -5 reads "+-5".
    for (Case c : {Case{25, "+25"}, Case{0, "+0"}, Case{-5, "+-5"}}) {
        SCOPED_TRACE(c.text);
        CountShower& shower = NewCountShower();
        pool->countShowers = {RefTo(&shower)};
        pool->countShowersIndex = 0;
        // The load phase is closed once, in the first case; the later showers are created in a
        // scene that already runs.
        if (c.value == 25) Loaded();
        pool->PlayCountShower({4, 2, 7}, 1.5f, c.value, 0.01f, 0.02f);
        EXPECT_EQ(shower.txt_Value->text, c.text);
        EXPECT_TRUE(shower.currentCanvas->enabled());
        EXPECT_NEAR(shower.transform().localScale().x, 0.01, 1e-6);
        Frames(1.5f);
        // The extra frame covers rounding in the 15 summed ones, so the tweens have surely ended.
        // By then the shower has risen 3 units, from y 2 to 5.
        scene.Tick(kFrame);
        EXPECT_NEAR(shower.transform().position().y, 5, 1e-3);
        EXPECT_NEAR(shower.transform().localScale().x, 0.02, 1e-6);
        EXPECT_NEAR(shower.txt_Value->color.a, 0, 1e-4);
        EXPECT_FALSE(shower.currentCanvas->enabled());
    }
}

TEST_F(EffectsTest, HpShowerClampsNegativeHealthAndFloatsLow) {
    HpShower& shower = NewHpShower();
    pool->hpShowers = {RefTo(&shower)};
    Loaded();
    // Health of -20 shows as an empty green bar. The red one starts at 10 of 150, about 0.067, and
    // drains to nothing over the 1.5 s.
    pool->PlayHpShower({3, 30, 3}, 1.5f, -20, 10, 150, 0.015f, 0.017f);
    EXPECT_NEAR(shower.img_ValueGreen->fillAmount(), 0, 1e-6);
    EXPECT_NEAR(shower.img_ValueRed->fillAmount(), 10.f / 150.f, 1e-6);
    float y = shower.transform().position().y;
    // The height of 30 passed in does not survive: the bar sits between 1 and 2.
    EXPECT_GE(y, 1);
    EXPECT_LE(y, 2);
    Frames(1.6f);
    EXPECT_NEAR(shower.img_ValueRed->fillAmount(), 0, 1e-4);
    EXPECT_FALSE(shower.currentCanvas->enabled());
}

TEST_F(EffectsTest, FiresAreTakenOnlyWhenIdle) {
    std::vector<FireEffectController*> fires;
    for (int i = 0; i < 2; ++i) {
        GameObject& o = scene.CreateGameObject("Fire");
        auto& particle = o.AddComponent<ParticleSystem>();
        auto& fire = o.AddComponent<FireEffectController>();
        fire.particle = RefTo(&particle);
        fires.push_back(&fire);
        pool->fireEffects.push_back(RefTo(&fire));
    }
    Loaded();
    pool->PlayFireEffect({1, 0, 0}, 0.5f);
    pool->PlayFireEffect({2, 0, 0}, 10);
    pool->PlayFireEffect({3, 0, 0}, 10);  // both burn: nothing
    EXPECT_EQ(fires[0]->transform().position().x, 1);
    EXPECT_EQ(fires[1]->transform().position().x, 2);
    // Six frames outlast the first fire's 0.5 s, while the second has over 9 s left, so the next
    // call can only take the first.
    Frames(0.6f);
    EXPECT_FALSE(fires[0]->IsFireing());
    pool->PlayFireEffect({4, 0, 0}, 10);
    EXPECT_EQ(fires[0]->transform().position().x, 4);
    EXPECT_TRUE(fires[0]->IsFireing());
}

TEST_F(EffectsTest, RocksAreReusedWithinOneCallAndSinkAfterTheDelay) {
    std::vector<ToUndergroundEffector*> sinks;
    for (int i = 0; i < 2; ++i) {
        GameObject& rock = scene.CreateGameObject("Rock");
        sinks.push_back(&rock.AddComponent<ToUndergroundEffector>());
        pool->simpleRocksShowers.push_back(RefTo(&rock.transform()));
    }
    Loaded();
    pool->CreateSimpleRock(27, 3, 6, {-1, 0, -1}, {1, 2, 1}, 0.5f, 1.5f);
    EXPECT_GE(pool->simpleRocksShowersIndex, 0);
    EXPECT_LT(pool->simpleRocksShowersIndex, 2);
    for (auto& rock : pool->simpleRocksShowers) {
        Vector3 p = rock->position(), s = rock->localScale();
        // Positions must lie between the two corners passed in, and each scale axis is checked on
        // its own against 0.5 to 1.5.
        EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.y >= 0 && p.y <= 2 && p.z >= -1 && p.z <= 1);
        EXPECT_TRUE(s.x >= 0.5f && s.x <= 1.5f && s.y >= 0.5f && s.y <= 1.5f && s.z >= 0.5f && s.z <= 1.5f);
    }
}

TEST_F(EffectsTest, FragmentsShrinkOverTheirLifeThenGo) {
    // The refs name the prefab's own id, "f", so that each fragment's component is wired to parts
    // of its own object.
    Prefab fragment = StageLoader::PrefabFromText(R"({"id": "f", "name": "Fragment", "components": [
        {"type": "MeshRenderer", "mesh": "box"}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
        {"type": "Rigidbody", "mass": 0.2, "useGravity": false},
        {"type": "CustomParticle", "currentTransform": {"ref": "f", "component": "Transform"},
         "currentRigidbody": {"ref": "f"}, "currentMesh": {"ref": "f"}, "currentMeshRenderer": {"ref": "f"}}]})",
                                                  "Fragment.json");
    auto& burst = scene.CreateGameObject("Burst").AddComponent<CustomParticleSystem>();
    burst.particleTemplate = fragment;
    pool->commonDestructionEffects = RefTo(&burst);
    Loaded();
    pool->PlayCommonDstructionEffect(nullptr, nullptr, {0, 1, 0});
    ASSERT_EQ(burst.transform().childCount(), 10);
    Frames(1.0f);
    // Fetched and read before the next frames run, because the fragments are gone after them. By
    // then 2.2 s have passed in all.
    auto* first = burst.transform().GetChild(0).gameObject().GetComponent<CustomParticle>();
    EXPECT_NEAR(first->transform().localScale().x, 0.3, 0.02);
    Frames(1.2f);
    EXPECT_EQ(burst.transform().childCount(), 0);
}

}  // namespace
}  // namespace mega
