// The animation manager (attack guards on the attack layer, the death wait, the footsteps) and the skin.
#include "characters/CharacterAnimationManager.hpp"
#include "characters/CharacterSkin.hpp"
#include "characters/MonsterScene.hpp"
#include "effects/AudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Material.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/OffscreenIndicator.hpp"

namespace mega::test {
namespace {

using AnimationType = CharacterAnimationManager::AnimationType;

// Gives a body an animator with a base and an attack layer, then drives the manager through
// PlayAnimation and ticks. Results are read from the animator's parameters, the deathEnded count
// and the audio play log. The skin test at the end uses the plain monster scene instead, with a
// spawned player and rival.
class CharacterAnimationTest : public MonsterScene {
protected:
    void SetUp() override {
        MonsterScene::SetUp();
        GameObject& body = scene.CreateGameObject("Monster");
        controller = &body.AddComponent<CharacterController>();
        animator = &body.AddComponent<Animator>();
        AnimatorLayer base;
        base.name = "Base";
        // The 2 s length of Idle is what the death test's 6 s wait is derived from.
        base.states = {{"Idle", 2.f, 1, true, {}}, {"Death", 1.f, 1, true, {}}};
        AnimatorLayer attack;
        attack.name = "Attack";
        for (const char* s : {"Empty", "Attack_hand", "Attack_leg", "Attack_tail", "Attack_tail_special"})
            attack.states.push_back({s, 1.f, 1, true, {}});
        animator->layers = {base, attack};
        manager = &body.AddComponent<CharacterAnimationManager>();
        manager->characterController = RefTo(controller);
        manager->animator = RefTo(animator);
        manager->AnimationDeathEnded.Subscribe([this] { ++deathEnded; });
        Frames(1);
    }

    // Tells only that some attack trigger is set, not which one. The names, SpecialTileAttack
    // included, have to match the animator parameters letter for letter.
    bool AnyTrigger() const {
        for (const char* t : {"HandAttack", "LegAttack", "TailAttack", "SpecialTileAttack"})
            if (animator->GetBool(t)) return true;
        return false;
    }
    // The guard test ticks no frame between its cases, so a trigger set by one case would still be
    // there for the next and count as its result.
    void Clear() {
        for (const char* t : {"HandAttack", "LegAttack", "TailAttack", "SpecialTileAttack"}) animator->ResetTrigger(t);
    }

    CharacterController* controller = nullptr;
    Animator* animator = nullptr;
    CharacterAnimationManager* manager = nullptr;
    int deathEnded = 0;
};

// Only the fight attack waits for every attack state; the other kinds wait for the tail only.
TEST_F(CharacterAnimationTest, AttackGuardsOnTheAttackLayer) {
    // With the attack layer in the given state, triggers says whether a request of this type may
    // set a trigger.
    struct Case {
        const char* state;
        AnimationType type;
        bool triggers;
    };
    // Attack_tail_special does not hold back a CharacterAttack although Attack_tail does, so a
    // guard that compared only the start of the name would fail here.
    const Case cases[] = {
        {"Attack_tail", AnimationType::GroundAttack, false},
        {"Attack_leg", AnimationType::GroundAttack, true},
        {"Attack_tail", AnimationType::BuildingAttack, false},
        {"Attack_hand", AnimationType::BuildingAttack, true},
        {"Attack_tail", AnimationType::CharacterAttack, false},
        {"Attack_tail_special", AnimationType::CharacterAttack, true},
        {"Attack_tail", AnimationType::FlyAttack, false},
        {"Empty", AnimationType::FlyAttack, true},
        {"Attack_leg", AnimationType::FightModeAttack, false},
        {"Attack_hand", AnimationType::FightModeAttack, false},
        {"Attack_tail", AnimationType::FightModeAttack, false},
        {"Attack_tail_special", AnimationType::FightModeAttack, false},
        {"Empty", AnimationType::FightModeAttack, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " / " + std::to_string(static_cast<int>(c.type)));
        Clear();
        // Layer 1 is the attack layer. The manager is asked straight afterwards with no tick
        // between, so Play has to change the current state at once; the assert stops the test on a
        // state name that is not in the layer.
        ASSERT_TRUE(animator->Play(c.state, 1));
        manager->PlayAnimation(c.type);
        EXPECT_EQ(AnyTrigger(), c.triggers);
    }
    Clear();
    // A value outside the handled kinds must be ignored: no attack trigger and no Death.
    manager->PlayAnimation(static_cast<AnimationType>(9));
    EXPECT_FALSE(AnyTrigger());
    EXPECT_FALSE(animator->GetBool("Death"));
}

// Dying in a 2 s idle state ends 6 s later; each call waits on its own.
TEST_F(CharacterAnimationTest, DeathWaitsThreeTimesTheCurrentBaseState) {
    manager->PlayAnimation(AnimationType::Death);
    EXPECT_TRUE(animator->GetBool("Death"));
    // 295 frames of 0.02 s are 5.9 s, just short of the wait; the 10 after them bring it to 6.1 s.
    for (int i = 0; i < 295; ++i) scene.Tick(kFrame);
    EXPECT_EQ(deathEnded, 0);
    Frames(10);
    EXPECT_EQ(deathEnded, 1);
}

TEST_F(CharacterAnimationTest, WalkBlendFollowsTheBodyAndFootstepsNeedSpeed) {
    GameObject& audio = scene.CreateGameObject("Audio");
    auto& sound = audio.AddComponent<AudioManager>();
    GameObject& step = scene.CreateGameObject("Step");
    // With a single source in the list, each footstep adds one entry to the play log.
    sound.walk = {RefTo(&step.AddComponent<AudioSource>())};
    manager->audioManager = RefTo(&sound);

    // Standing: the timer rests.
    Frames(30);
    // 30 frames are 0.6 s, so a timer that also ran while standing would have left 0.5 by now.
    EXPECT_FLOAT_EQ(manager->timer, 0.5f);
    // Walking at 1 unit per second: a footstep once the 0.5 s timer has run out, then every 0.5 s.
    AudioSource::ClearPlayLog();
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the tick so that the manager sees it in the same frame: kFrame
            // units in kFrame seconds is a speed of 1.
            controller->Move({kFrame, 0, 0});
            scene.Tick(kFrame);
        }
    };
    // 24 frames are 0.48 s, still silent. Two more make 0.52 s and the first footstep, and 25 more
    // make 1.02 s and the second.
    walk(24);
    EXPECT_NEAR(animator->GetFloat("Speed"), 1.f, 0.05f);
    EXPECT_EQ(AudioSource::PlayCount(), 0);
    walk(2);
    EXPECT_EQ(AudioSource::PlayCount(), 1);
    walk(25);
    EXPECT_EQ(AudioSource::PlayCount(), 2);

    // After a frame with the body switched off, Speed has to read 0: neither the negative value
    // nor the last walking speed may remain.
    manager->SetSpeed(-1);
    controller->SetEnabled(false);
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
}

}  // namespace
}  // namespace mega::test

namespace mega::test {
namespace {

// A skin dresses the body and colours the rings, and the off-screen marker where there is one.
TEST_F(MonsterScene, SkinDressesBodyRingsAndMarker) {
    Character& player = SpawnPlayer({0, 0, 0});
    Bot& rival = SpawnRival({10, 0, 0});
    Frames(1);
    Skin skin;
    skin.Name = "Brontaur_Ice";
    skin.Material = std::make_shared<Material>();
    skin.Color = {0.5f, 0.7f, 0.9f, 1};
    // The casts bring both monsters to their common base, as one initializer list cannot mix the
    // two pointer types.
    for (BaseCharacter* monster : {static_cast<BaseCharacter*>(&player), static_cast<BaseCharacter*>(&rival)}) {
        monster->SetSkin(skin);
        // Compares pointers: the renderer must hold the skin's own material, not an equal copy.
        EXPECT_EQ(monster->characterSkin->skinnedMeshRenderer->GetMaterial(), skin.Material);
        // Without this check an empty ring list would let the colour loop pass without testing
        // anything.
        ASSERT_FALSE(monster->characterSkin->circles.empty());
        for (const Ref<Image>& ring : monster->characterSkin->circles) EXPECT_EQ(ring->color, skin.Color);
    }
    // The player has no marker, so SetSkin has to cope with a null target; the rival has one, and
    // it takes the skin's colour.
    EXPECT_TRUE(player.characterSkin->target.IsNull());
    EXPECT_EQ(rival.characterSkin->target->color, skin.Color);
}

}  // namespace
}  // namespace mega::test
