/*
 * Creates pedestrians and decides what becomes of them when they die or leave the view. Create
 * makes a copy and lists it; SpawnMain and AddMinorStickmans then place it, initialize it and
 * subscribe to its death and visibility events. The choice of handler is the difference between
 * the two crowds: OnHide moves a main stickman to the ground just beyond the screen, OnDead
 * destroys a minor one. OnDestroy takes all these subscriptions back.
 */
#include "population/StickmansGenerator.hpp"

#include <limits>

#include "characters/CameraVisibilityChecker.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Physics.hpp"
#include "population/Stickman.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(StickmansGenerator);

namespace {

// Where a stickman reappears: a thin band just outside one edge of the screen.
Vector3 EdgeViewportPoint() {
    // Viewport coordinates run from 0 to 1 across the screen, so the band is 4 percent of its
    // width or height: (-0.02, 0.5) is just left of the screen, halfway up.
    constexpr float kOut = 0.04f;
    // The integer range leaves out its upper bound, so the draw is 0 to 3 and the default case
    // stands for 3.
    switch (Random::Range(0, 4)) {
        case 0: {  // left
            float x = Random::Range(-kOut, 0.f);
            return {x, Random::Range(-kOut, 1 + kOut), 0};
        }
        case 1: {  // top
            float x = Random::Range(-kOut, 1 + kOut);
            return {x, Random::Range(1.f, 1 + kOut), 0};
        }
        case 2: {  // right
            float x = Random::Range(1.f, 1 + kOut);
            return {x, Random::Range(-kOut, 1 + kOut), 0};
        }
        default: {  // bottom
            float x = Random::Range(-kOut, 1 + kOut);
            return {x, Random::Range(-kOut, 0.f), 0};
        }
    }
}

}  // namespace

void StickmansGenerator::Start() { SpawnMain(maxStickmansCount); }

// Returns null when there is no template or the copy carries no Stickman; such a copy is destroyed
// rather than left in the scene.
Stickman* StickmansGenerator::Create() {
    if (stickmanTemplate.IsNull()) return nullptr;
    GameObject& copy = Instantiate(stickmanTemplate, &gameObject().transform());
    auto* stickman = copy.GetComponent<Stickman>();
    if (!stickman) {
        scene().Destroy(copy);
        return nullptr;
    }
    // Entries are not taken out when a stickman is destroyed, so whoever walks the list must test
    // each Ref, as OnDestroy does.
    stickmans.push_back(Ref<Stickman>(stickman));
    return stickman;
}

void StickmansGenerator::AddMainStickmans(int countNewStickmans) {
    ++addCalls_;
    requested_ += countNewStickmans;
    SpawnMain(countNewStickmans);
}

void StickmansGenerator::SpawnMain(int countNewStickmans) {
    for (int i = 0; i < countNewStickmans; ++i) {
        Stickman* stickman = Create();
        // A failed copy ends the batch, since the same template would fail again.
        if (!stickman) return;
        // A new main stickman starts at the world origin and reaches the screen's edge only
        // through OnHide.
        stickman->transform().SetPosition(Vector3::zero());
        stickman->Initialize(effectPull, audioManager, false, true);
        stickman->GetCameraVisibilityChecker().Initialize(mainCamera);
        // Death and leaving the view share one handler, so a crushed main stickman is moved
        // exactly like one that walked off.
        stickman->Deaded.Subscribe(this, &StickmansGenerator::OnHide);
        stickman->GetCameraVisibilityChecker().Hided.Subscribe(this, &StickmansGenerator::OnHide);
    }
}

void StickmansGenerator::AddMinorStickmans(int countNewStickmans, Vector3 minGenerationPoint,
                                           Vector3 maxGenerationPoint) {
    for (int i = 0; i < countNewStickmans; ++i) {
        Stickman* stickman = Create();
        if (!stickman) return;
        // Only x and z of the two corners count: (2, 1, 2) and (6, 9, 4) give x from 2 to 6, z
        // from 2 to 4 and height 0.
        float x = Random::Range(minGenerationPoint.x, maxGenerationPoint.x);
        float z = Random::Range(minGenerationPoint.z, maxGenerationPoint.z);
        stickman->transform().SetPosition({x, 0, z});
        stickman->Initialize(effectPull, audioManager, true, false);
        stickman->GetCameraVisibilityChecker().Initialize(mainCamera);
        // Leaving the view is as final as being crushed for a minor stickman.
        stickman->GetCameraVisibilityChecker().Hided.Subscribe(this, &StickmansGenerator::OnDead);
        stickman->Deaded.Subscribe(this, &StickmansGenerator::OnDead);
    }
}

void StickmansGenerator::OnHide(Transform& hidedTransform) {
    if (!mainCamera) return;
    // The ray tests spawnLayer alone, so objects on other layers between the camera and the ground
    // do not catch it.
    Ray ray = mainCamera->ViewportPointToRay(EdgeViewportPoint());
    RaycastHit hit;
    // A miss leaves the stickman where it is; the next out-of-view report tries again.
    if (Physics::Raycast(ray, hit, std::numeric_limits<float>::max(), spawnLayer))
        hidedTransform.SetPosition(hit.point);
}

void StickmansGenerator::OnDead(Transform& hidedTransform) { scene().Destroy(hidedTransform.gameObject()); }

void StickmansGenerator::OnDestroy() {
    for (Ref<Stickman>& stickman : stickmans) {
        if (!stickman) continue;
        // The list does not tell main from minor stickmen, so both handlers are removed from each.
        // Stickmen that outlive the generator would otherwise call into a destroyed object.
        stickman->Deaded.Unsubscribe(this, &StickmansGenerator::OnHide);
        stickman->Deaded.Unsubscribe(this, &StickmansGenerator::OnDead);
        if (auto* checker = stickman->cameraVisibilityChecker.get()) {
            checker->Hided.Unsubscribe(this, &StickmansGenerator::OnHide);
            checker->Hided.Unsubscribe(this, &StickmansGenerator::OnDead);
        }
    }
}

void StickmansGenerator::Reflect(FieldBinder& f) {
    f("stickmanTemplate", stickmanTemplate);
    f("maxStickmansCount", maxStickmansCount);
    f("mainCamera", mainCamera);
    f("effectPull", effectPull);
    f("spawnLayer", spawnLayer);
    f("audioManager", audioManager);
}

}  // namespace mega
