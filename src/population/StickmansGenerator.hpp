#pragma once
// The city's pedestrians. Main stickmen come with the stage and with every level-up of the
// player and are never removed: leaving the view or being crushed puts them back just outside the
// screen's edge. Minor stickmen burst out of collapsed buildings and are removed for good.
#include <vector>

#include "platform/camera/Camera.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class AudioManager;
class EffectsPull;
class Stickman;
class Transform;

class StickmansGenerator : public Component {
public:
    Prefab stickmanTemplate;
    int maxStickmansCount = 1;
    Ref<Camera> mainCamera;
    Ref<EffectsPull> effectPull;
    LayerMask spawnLayer;  // the ground, for placement rays
    Ref<AudioManager> audioManager;
    std::vector<Ref<Stickman>> stickmans;

    void AddMainStickmans(int countNewStickmans);
    void AddMinorStickmans(int countNewStickmans, Vector3 minGenerationPoint, Vector3 maxGenerationPoint);
    void OnHide(Transform& hidedTransform);
    void OnDead(Transform& hidedTransform);

    // How often and for how many main stickmen the escalation has asked (the first batch aside).
    int AddMainStickmansCalls() const { return addCalls_; }
    int RequestedMainStickmans() const { return requested_; }

    void Start() override;
    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    Stickman* Create();
    void SpawnMain(int count);

    int addCalls_ = 0;
    int requested_ = 0;
};

}  // namespace mega
