/*
 * Gives the stage one named play for each kind of effect and keeps the instances they draw on.
 * Rotating pools have an index of their own beside them, and the public plays choose the pair
 * while the generic ones do the work. The pool size therefore sets how many plays can overlap:
 * with 3 instances, the fourth play takes the first one back.
 */
#pragma once
// The stage's one source of visual effects. Every effect instance is placed in the stage up front;
// a play moves the next instance of its pool to the requested place and restarts it, so showing
// an effect creates nothing (except the fragment burst of a broken prop).
#include <memory>
#include <string>
#include <vector>

#include "effects/CountShower.hpp"
#include "effects/CustomParticleSystem.hpp"
#include "effects/FireEffectController.hpp"
#include "effects/HpShower.hpp"
#include "effects/TextShower.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace mega {

// Pools and indexes are public, but an index must stay below the size of its pool, since the plays
// read the element without checking. Code that shortens a pool has to bring its index back into
// range.
class EffectsPull : public Component {
public:
    using Effects = std::vector<Ref<ParticleSystem>>;

    Effects explosionEffects;
    Effects buildingDestructionEffects;
    Effects carDestructionEffects;
    Effects fenceDestructionEffects;
    Effects treeDestructionEffects;
    Effects stickmanDestructionEffects;
    Effects waterEffects;
    Effects electricEffects;
    Effects levelUpEffects;
    Effects emojiEffects;
    Effects clawEffects;
    Effects rocketFireEffects;
    std::vector<Ref<CountShower>> countShowers;
    std::vector<Ref<HpShower>> hpShowers;
    std::vector<Ref<TextShower>> textShowers;
    Effects kickEffect;
    // Rocks are held as bare transforms, because CreateSimpleRock needs only to place, turn and
    // scale them and looks up the sinking component itself.
    std::vector<Ref<Transform>> simpleRocksShowers;
    // This pool has no index, as PlayFireEffect takes the first fire that is not burning.
    std::vector<Ref<FireEffectController>> fireEffects;
    // One system is enough here because it makes new fragments at each play. Left unset, props
    // break without a burst.
    Ref<CustomParticleSystem> commonDestructionEffects;

    int explosionEffectsIndex = 0;
    int buildingDestructionEffectsIndex = 0;
    int carDestructionEffectsIndex = 0;
    int fenceDestructionEffectsIndex = 0;
    int treeDestructionEffectsIndex = 0;
    int stickmanDestructionEffectsIndex = 0;
    int waterEffectsIndex = 0;
    int electricEffectsIndex = 0;
    int levelUpEffectsIndex = 0;
    int emojiEffectsIndex = 0;
    int clawEffectsIndex = 0;
    int rocketFireEffectsIndex = 0;
    int countShowersIndex = 0;
    int hpShowersIndex = 0;
    int textShowersIndex = 0;
    int kickEffectIndex = 0;
    int simpleRocksShowersIndex = 0;

    // The generic plays; each advances its pool's index by the rotation rule.
    void CommonPlay(Vector3 position, Effects& particleSystems, int& index);
    // A null object plays nothing and leaves the index where it was.
    void MagniteCommonPlay(Transform* objectTransform, Effects& particleSystems, int& index);
    void NumericPlay(Vector3 position, int value, float duration, float startScale, float endScale,
                     std::vector<Ref<CountShower>>& countShower, int& index);
    void TextPlay(Vector3 position, const std::string& value, float duration, float startScale, float endScale,
                  std::vector<Ref<TextShower>>& textShower, int& index);
    // The value is the health after the hit and lastValue the health before it. Both are divided
    // by maxValue for the bar, so that must be above 0.
    void HpShowerPlay(Vector3 position, float duration, float value, float lastValue, float maxValue,
                      float startScale, float endScale, std::vector<Ref<HpShower>>& hpShower, int& index);

    void PlayExplosionEffect(Vector3 position);
    void PlayKickEffect(Vector3 position);
    void PlayBuildingDstructionEffect(Vector3 position);
    void PlayCarDstructionEffect(Vector3 position);
    void PlayFenceDstructionEffect(Vector3 position);
    void PlayTreeDstructionEffect(Vector3 position);
    void PlayStickmanDstructionEffect(Vector3 position);
    void PlayLevelUpEffect(Vector3 position);
    void PlayWaterEffect(Vector3 position);
    void PlayClawEffect(Vector3 position);
    void PlayElectricEffect(Vector3 position);
    void PlayRocketFireEffect(Transform* objectTransform);
    void PlayEmojiEffect(Transform* objectTransform);
    void PlayCountShower(Vector3 position, float duration, int value, float startScale, float endScale);
    void PlayHpShower(Vector3 position, float duration, float value, float lastValue, float maxValue,
                      float startScale, float endScale);
    void PlayTextShower(Vector3 position, float duration, const std::string& value, float startScale,
                        float endScale);
    // The duration is how long the fire burns, counted down by the fire itself.
    void PlayFireEffect(Vector3 position, float duration);
    void PlayCommonDstructionEffect(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                    Vector3 position);
    // Both counts are inclusive. The delay is passed on to each rock's sinking component, and the
    // scale limits apply to each axis separately.
    void CreateSimpleRock(float delay, int minCount, int maxCount, Vector3 minPosition, Vector3 maxPosition,
                          float minScale, float maxScale);

    void Reflect(FieldBinder& f) override;

private:
    // The rotation rule: one on, back to 0 at the pool's length.
    static void Advance(int& index, size_t count);
};

}  // namespace mega
