/*
 * Sets up the city under this object when it wakes. It gathers the buildings and props among its
 * children, gives each building the hit points and rewards of its kind, and shares its own
 * effects, audio, camera and stickman references with them. Buildings keep these for their later
 * hits and collapses.
 */
#include "world/EnvironmentManager.hpp"

#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "population/StickmansGenerator.hpp"
#include "world/Building.hpp"
#include "world/UselessObject.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(EnvironmentManager);

void EnvironmentManager::Awake() {
    InitializeBuildings();
    InitializeUselessObjects();
}

// Only active buildings are found; a kind we do not know gets no numbers at all.
void EnvironmentManager::InitializeBuildings() {
    // Clearing first keeps a repeated call from listing a building twice.
    buildings.clear();
    for (Building* building : gameObject().GetComponentsInChildren<Building>()) {
        // Listed before the switch, so a building of an unknown kind is still in the list although
        // it is never initialized.
        buildings.push_back(RefTo(building));
        switch (building->BuildingType()) {
            case Building::Type::Skyscraper:
                // Money goes before experience, as Building::Initialize expects. The references
                // are passed by value, so the moves inside it empty the copies and leave these
                // members intact for the next building.
                building->Initialize(skyscraperHP, skyscraperMoneyForDestrustion, skyscraperExperienceForDestrustion,
                                     mainCamera, audioManager, effectsPull, stickmansGenerator);
                break;
            case Building::Type::NineStory:
                building->Initialize(nineStoryHP, nineStoryMoneyForDestrustion, nineStoryExperienceForDestrustion,
                                     mainCamera, audioManager, effectsPull, stickmansGenerator);
                break;
            case Building::Type::OneStory:
                building->Initialize(oneStoryHP, oneStoryMoneyForDestrustion, oneStoryExperienceForDestrustion,
                                     mainCamera, audioManager, effectsPull, stickmansGenerator);
                break;
        }
    }
}

void EnvironmentManager::InitializeUselessObjects() {
    uselessObjects.clear();
    for (UselessObject* prop : gameObject().GetComponentsInChildren<UselessObject>()) {
        uselessObjects.push_back(RefTo(prop));
        // Props get the effects and nothing else: no hit points or rewards are set for them here.
        prop->Initialize(effectsPull);
    }
}

// Hit points and rewards are bound per kind and not per building, so changing one value affects
// every building of that kind at the next setup.
void EnvironmentManager::Reflect(FieldBinder& f) {
    f("effectsPull", effectsPull);
    f("stickmansGenerator", stickmansGenerator);
    f("audioManager", audioManager);
    f("mainCamera", mainCamera);
    f("oneStoryHP", oneStoryHP);
    f("oneStoryMoneyForDestrustion", oneStoryMoneyForDestrustion);
    f("oneStoryExperienceForDestrustion", oneStoryExperienceForDestrustion);
    f("nineStoryHP", nineStoryHP);
    f("nineStoryMoneyForDestrustion", nineStoryMoneyForDestrustion);
    f("nineStoryExperienceForDestrustion", nineStoryExperienceForDestrustion);
    f("skyscraperHP", skyscraperHP);
    f("skyscraperMoneyForDestrustion", skyscraperMoneyForDestrustion);
    f("skyscraperExperienceForDestrustion", skyscraperExperienceForDestrustion);
}

}  // namespace mega
