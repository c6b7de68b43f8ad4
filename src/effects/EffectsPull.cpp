/*
 * Plays effects by recycling placed instances in turn. Most named plays hand their pool and its
 * index to a generic play, which takes the element at the index, places it, starts it and then
 * steps the index through Advance. Fires are picked by being idle instead, broken props go to the
 * fragment system, and rocks are set down several at a time. The indexes carry the rotation from
 * one call to the next.
 */
#include "effects/EffectsPull.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/Transform.hpp"
#include "world/ToUndergroundEffector.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(EffectsPull);

namespace {
// Attached effects sit this high over the object they follow.
constexpr Vector3 kAttachedOffset{0, 3.2f, 0};
}  // namespace

// Callers return early on an empty pool, so count is at least 1 here. With 3 elements the index
// runs 0, 1, 2 and then 0 again.
void EffectsPull::Advance(int& index, size_t count) {
    ++index;
    if (index >= static_cast<int>(count)) index = 0;
}

// An element is reused whether or not its last play has finished.
void EffectsPull::CommonPlay(Vector3 position, Effects& particleSystems, int& index) {
    // An empty pool has no element 0 to read, so a stage can leave out an effect and its plays do
    // nothing.
    if (particleSystems.empty()) return;
    ParticleSystem& effect = *particleSystems[static_cast<size_t>(index)];
    effect.transform().SetPosition(position);
    effect.Play();
    Advance(index, particleSystems.size());
}

void EffectsPull::MagniteCommonPlay(Transform* objectTransform, Effects& particleSystems, int& index) {
    if (particleSystems.empty() || !objectTransform) return;
    ParticleSystem& effect = *particleSystems[static_cast<size_t>(index)];
    // The parent is set first because the offset is local: set earlier, it would be measured from
    // the old parent. The effect stays a child of the object after the play and moves with it,
    // until its next turn gives it another parent.
    effect.transform().SetParent(objectTransform, true);
    effect.transform().SetLocalPosition(kAttachedOffset);
    effect.Play();
    Advance(index, particleSystems.size());
}

void EffectsPull::NumericPlay(Vector3 position, int value, float duration, float startScale, float endScale,
                              std::vector<Ref<CountShower>>& countShower, int& index) {
    if (countShower.empty()) return;
    CountShower& shower = *countShower[static_cast<size_t>(index)];
    shower.transform().SetPosition(position);
    // Show puts the label at this position itself and switches its canvas on, so an instance that
    // hid after its last run becomes visible again.
    shower.Show(position, duration, value, startScale, endScale);
    Advance(index, countShower.size());
}

void EffectsPull::TextPlay(Vector3 position, const std::string& value, float duration, float startScale,
                           float endScale, std::vector<Ref<TextShower>>& textShower, int& index) {
    if (textShower.empty()) return;
    TextShower& shower = *textShower[static_cast<size_t>(index)];
    shower.transform().SetPosition(position);
    shower.Show(position, duration, value, startScale, endScale);
    Advance(index, textShower.size());
}

void EffectsPull::HpShowerPlay(Vector3 position, float duration, float value, float lastValue, float maxValue,
                               float startScale, float endScale, std::vector<Ref<HpShower>>& hpShower,
                               int& index) {
    if (hpShower.empty()) return;
    HpShower& shower = *hpShower[static_cast<size_t>(index)];
    // Show keeps only the x and z of this position and draws its own height between 1 and 2.
    shower.transform().SetPosition(position);
    shower.Show(position, duration, value, lastValue, maxValue, startScale, endScale);
    Advance(index, hpShower.size());
}

// Each wrapper must pair a pool with that pool's own index. The generic plays do not check the
// index against the size, so one shared with a longer pool could run past the end of a shorter
// one.
void EffectsPull::PlayExplosionEffect(Vector3 p) { CommonPlay(p, explosionEffects, explosionEffectsIndex); }
void EffectsPull::PlayKickEffect(Vector3 p) { CommonPlay(p, kickEffect, kickEffectIndex); }
void EffectsPull::PlayBuildingDstructionEffect(Vector3 p) {
    CommonPlay(p, buildingDestructionEffects, buildingDestructionEffectsIndex);
}
void EffectsPull::PlayCarDstructionEffect(Vector3 p) {
    CommonPlay(p, carDestructionEffects, carDestructionEffectsIndex);
}
void EffectsPull::PlayFenceDstructionEffect(Vector3 p) {
    CommonPlay(p, fenceDestructionEffects, fenceDestructionEffectsIndex);
}
void EffectsPull::PlayTreeDstructionEffect(Vector3 p) {
    CommonPlay(p, treeDestructionEffects, treeDestructionEffectsIndex);
}
void EffectsPull::PlayStickmanDstructionEffect(Vector3 p) {
    CommonPlay(p, stickmanDestructionEffects, stickmanDestructionEffectsIndex);
}
void EffectsPull::PlayLevelUpEffect(Vector3 p) { CommonPlay(p, levelUpEffects, levelUpEffectsIndex); }
void EffectsPull::PlayWaterEffect(Vector3 p) { CommonPlay(p, waterEffects, waterEffectsIndex); }
void EffectsPull::PlayClawEffect(Vector3 p) { CommonPlay(p, clawEffects, clawEffectsIndex); }
void EffectsPull::PlayElectricEffect(Vector3 p) { CommonPlay(p, electricEffects, electricEffectsIndex); }

// Rocket fire and emojis take a transform rather than a point because they have to travel with a
// moving object.
void EffectsPull::PlayRocketFireEffect(Transform* objectTransform) {
    MagniteCommonPlay(objectTransform, rocketFireEffects, rocketFireEffectsIndex);
}
void EffectsPull::PlayEmojiEffect(Transform* objectTransform) {
    MagniteCommonPlay(objectTransform, emojiEffects, emojiEffectsIndex);
}

void EffectsPull::PlayCountShower(Vector3 position, float duration, int value, float startScale, float endScale) {
    // The value comes before the duration here, the reverse of this method's own order. An int and
    // a float convert to each other silently, so a swapped pair would still compile.
    NumericPlay(position, value, duration, startScale, endScale, countShowers, countShowersIndex);
}

void EffectsPull::PlayHpShower(Vector3 position, float duration, float value, float lastValue, float maxValue,
                               float startScale, float endScale) {
    HpShowerPlay(position, duration, value, lastValue, maxValue, startScale, endScale, hpShowers, hpShowersIndex);
}

void EffectsPull::PlayTextShower(Vector3 position, float duration, const std::string& value, float startScale,
                                 float endScale) {
    TextPlay(position, value, duration, startScale, endScale, textShowers, textShowersIndex);
}

void EffectsPull::PlayFireEffect(Vector3 position, float duration) {
    // Searching for an idle fire, rather than rotating, keeps a burning one from being pulled away
    // from its site. When all of them burn, the request is dropped.
    for (Ref<FireEffectController>& fire : fireEffects) {
        if (fire->IsFireing()) continue;
        fire->transform().SetPosition(position);
        // Play marks the fire as burning at once, so a second request in the same frame picks
        // another one.
        fire->Play(duration);
        return;
    }
}

void EffectsPull::PlayCommonDstructionEffect(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                             Vector3 position) {
    if (commonDestructionEffects.IsNull()) return;
    // The fragments live for 2 seconds and shrink from half scale to a tenth.
    commonDestructionEffects->Play(position, std::move(mesh), std::move(material), 2, 0.5f, 0.1f);
}

void EffectsPull::CreateSimpleRock(float delay, int minCount, int maxCount, Vector3 minPosition,
                                   Vector3 maxPosition, float minScale, float maxScale) {
    if (simpleRocksShowers.empty()) return;
    // The integer range excludes its upper bound, so the 1 added makes maxCount reachable: 2 and 4
    // give 2, 3 or 4 rocks.
    int count = Random::Range(minCount, maxCount + 1);
    // The count is not limited to the pool size. With 5 rocks and a count of 7, the first two
    // placed are moved again and 5 are left on show.
    for (int i = 0; i < count; ++i) {
        Transform& rock = *simpleRocksShowers[static_cast<size_t>(simpleRocksShowersIndex)];
        // Each coordinate is drawn on its own, which scatters the rocks through the box between
        // the two corners.
        rock.SetPosition({Random::Range(minPosition.x, maxPosition.x), Random::Range(minPosition.y, maxPosition.y),
                          Random::Range(minPosition.z, maxPosition.z)});
        rock.SetEulerAngles({Random::Range(0.f, 360.f), Random::Range(0.f, 360.f), Random::Range(0.f, 360.f)});
        // Each axis gets its own stretch.
        rock.SetLocalScale({Random::Range(minScale, maxScale), Random::Range(minScale, maxScale),
                            Random::Range(minScale, maxScale)});
        Advance(simpleRocksShowersIndex, simpleRocksShowers.size());
        // The effector is optional: a rock without it is placed all the same and simply gets no
        // order to sink.
        if (auto* sink = rock.gameObject().GetComponent<ToUndergroundEffector>()) sink->ToUnderground(delay);
    }
}

// Only the instances are bound. The rotation indexes are left out and begin at the 0 given in the
// class.
void EffectsPull::Reflect(FieldBinder& f) {
    f("explosionEffects", explosionEffects);
    f("buildingDestructionEffects", buildingDestructionEffects);
    f("carDestructionEffects", carDestructionEffects);
    f("fenceDestructionEffects", fenceDestructionEffects);
    f("treeDestructionEffects", treeDestructionEffects);
    f("stickmanDestructionEffects", stickmanDestructionEffects);
    f("waterEffects", waterEffects);
    f("electricEffects", electricEffects);
    f("levelUpEffects", levelUpEffects);
    f("emojiEffects", emojiEffects);
    f("clawEffects", clawEffects);
    f("rocketFireEffects", rocketFireEffects);
    f("countShowers", countShowers);
    f("hpShowers", hpShowers);
    f("textShowers", textShowers);
    f("kickEffect", kickEffect);
    f("simpleRocksShowers", simpleRocksShowers);
    f("fireEffects", fireEffects);
    f("commonDestructionEffects", commonDestructionEffects);
}

}  // namespace mega
