#pragma once
// One per stage, above the city: at creation it hands every building below it the hit points and
// reward of its kind and the stage's services, and every prop below it the effects pool.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class AudioManager;
class Building;
class Camera;
class EffectsPull;
class StickmansGenerator;
class UselessObject;

class EnvironmentManager : public Component {
public:
    Ref<mega::EffectsPull> effectsPull;
    Ref<mega::StickmansGenerator> stickmansGenerator;
    Ref<mega::AudioManager> audioManager;
    Ref<Camera> mainCamera;
    std::vector<Ref<Building>> buildings;            // found at creation
    std::vector<Ref<UselessObject>> uselessObjects;  // found at creation

    int oneStoryHP = 150;
    int oneStoryMoneyForDestrustion = 25;
    int oneStoryExperienceForDestrustion = 25;
    int nineStoryHP = 300;
    int nineStoryMoneyForDestrustion = 50;
    int nineStoryExperienceForDestrustion = 50;
    int skyscraperHP = 600;
    int skyscraperMoneyForDestrustion = 75;
    int skyscraperExperienceForDestrustion = 75;

    void Awake() override;
    void Reflect(FieldBinder& f) override;

private:
    void InitializeBuildings();
    void InitializeUselessObjects();
};

}  // namespace mega
