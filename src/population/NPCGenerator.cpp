/*
 * Creates the police and military units, places them just outside the camera's view and keeps
 * references to them. GenerateObjects picks a template by type and hands it to CreateMan or
 * CreateCar, which instantiate, place, scale health, set the target and initialise, in that order.
 * Teleport does the first placement and is also the handler that moves a unit later, when a man is
 * hidden from the camera or a car finds no path. Crew men take a separate way in, with a given
 * position.
 */
#include "population/NPCGenerator.hpp"

#include <limits>

#include "characters/CameraVisibilityChecker.hpp"
#include "effects/AudioManager.hpp"
#include "effects/EffectsPull.hpp"
#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/StageLoader.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/Physics.hpp"
#include "population/CarNPCController.hpp"
#include "population/ShooterNPCController.hpp"
#include "world/Health.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(NPCGenerator);

namespace {
// Decides which controller a unit must carry: a foot unit goes to CreateMan, the rest to
// CreateCar.
bool IsFootUnit(NPCType type) { return type == NPCType::PoliceMen || type == NPCType::MilitaryMen; }
}  // namespace

// Returns a pointer so that callers can tell an unknown type (null pointer) from a known type
// whose template is not set (pointer to a null Prefab).
const Prefab* NPCGenerator::TemplateOf(NPCType type) const {
    switch (type) {
        case NPCType::PoliceMen: return &policeMenTemplate;
        case NPCType::PoliceCar_Lvl1: return &policeCarLvl1Template;
        case NPCType::PoliceCar_Lvl2: return &policeCarLvl2Template;
        case NPCType::PoliceCar_Lvl3: return &policeCarLvl3Template;
        case NPCType::MilitaryMen: return &militaryMenTemplate;
        case NPCType::MilitaryCar: return &militaryCarTemplate;
        case NPCType::SmallTank: return &smallTankTemplate;
        case NPCType::BigTank: return &bigTankTemplate;
        case NPCType::Helicopter: return &helicopterTemplate;
    }
    return nullptr;  // a value outside the table
}

void NPCGenerator::GenerateObjects(int count, NPCType type) {
    const Prefab* unitTemplate = TemplateOf(type);
    if (!unitTemplate) return;
    // Recorded before the template is checked, so a request for a known type counts even if it
    // creates nothing. An unknown type is not recorded.
    requests_.push_back({count, type});
    if (unitTemplate->IsNull()) return;
    for (int i = 0; i < count; ++i) {
        if (IsFootUnit(type)) CreateMan(*unitTemplate);
        else
            CreateCar(*unitTemplate);
    }
}

// The steps shared by generated men and crew men. A copy without the controller is destroyed and
// null returned, so the caller must not touch the copy after that.
ShooterNPCController* NPCGenerator::ReadyMan(GameObject& copy) {
    auto* man = copy.GetComponent<ShooterNPCController>();
    if (!man) {
        scene().Destroy(copy);
        return nullptr;
    }
    shooterNPCControllers.push_back(Ref<ShooterNPCController>(man));
    ScaleHealth(man->health);
    man->GetCameraVisibilityChecker().Initialize(mainCamera);
    return man;
}

void NPCGenerator::CreateMan(const Prefab& unitTemplate) {
    GameObject& copy = Instantiate(unitTemplate, &transform());
    Teleport(copy.transform());
    ShooterNPCController* man = ReadyMan(copy);
    if (!man) return;
    // Makes the man reappear at the edge of the view each time his checker reports him hidden.
    // SpawnCrewMan leaves this out, so crew men are not moved this way.
    man->GetCameraVisibilityChecker().Hided.Subscribe(this, &NPCGenerator::Teleport);
    // The target may be unset; the test avoids dereferencing it and passes an empty reference
    // instead.
    man->SetTarget(target ? Ref<Transform>(&target->transform()) : Ref<Transform>());
    man->Initialize(effectsPull, audioManager);
}

void NPCGenerator::CreateCar(const Prefab& unitTemplate) {
    GameObject& copy = Instantiate(unitTemplate, &transform());
    Teleport(copy.transform());
    auto* car = copy.GetComponent<CarNPCController>();
    if (!car) {
        scene().Destroy(copy);
        return;
    }
    carNPCControllers.push_back(Ref<CarNPCController>(car));
    ScaleHealth(car->health);
    // A car is moved when its agent refuses the destination, not when it leaves the view. The new
    // place gives its next Update another try.
    car->DoesntFindDestination.Subscribe(this, &NPCGenerator::Teleport);
    car->SetTarget(target ? Ref<Transform>(&target->transform()) : Ref<Transform>());
    car->Initialize(effectsPull, audioManager, Ref<NPCGenerator>(this));
}

// Multiplies startHp in place, so it must run once per unit: with a factor of 1.5, 100 becomes
// 150, and a second call would make it 225. The reset follows so that it works from the new value.
void NPCGenerator::ScaleHealth(const Ref<Health>& health) const {
    if (!health.Exists()) return;
    health->startHp *= unitHealthMultiplication;
    health->ResetHp();
}

// Picks a point in the frame around the viewport, whose visible part runs from 0 to 1 on both
// axes. This needs minSpawnPosition below 0 and maxSpawnPosition above 1. With -0.2 and 1.2, the
// left case draws x from -0.2 to 0 and y from -0.2 to 1.2. The sides are equally likely, and the
// corners belong to two of them.
Vector3 NPCGenerator::SpawnFramePoint() const {
    const Vector2 lo = minSpawnPosition, hi = maxSpawnPosition;
    // The upper bound is left out, so the draw is 0 to 3 and the default case is 3.
    switch (Random::Range(0, 4)) {
        case 0: {  // left
            float x = Random::Range(lo.x, 0.f);
            return {x, Random::Range(lo.y, hi.y), 0};
        }
        case 1: {  // top
            float x = Random::Range(lo.x, hi.x);
            return {x, Random::Range(1.f, hi.y), 0};
        }
        case 2: {  // right
            float x = Random::Range(1.f, hi.x);
            return {x, Random::Range(lo.y, hi.y), 0};
        }
        default: {  // bottom
            float x = Random::Range(lo.x, hi.x);
            return {x, Random::Range(lo.y, 0.f), 0};
        }
    }
}

void NPCGenerator::Teleport(Transform& hidedTransform) {
    Vector3 viewport = SpawnFramePoint();
    RaycastHit hit;
    // The ray through the frame point must meet something on spawnLayer; the unit is put where it
    // hits. Without a camera or a hit, the reserve points take over.
    if (mainCamera && Physics::Raycast(mainCamera->ViewportPointToRay(viewport), hit,
                                       std::numeric_limits<float>::max(), spawnLayer)) {
        hidedTransform.SetPosition(hit.point);
        return;
    }
    // With no reserve points the unit stays where it is, and the same holds if the one drawn below
    // is empty; there is no second draw.
    if (reserveSpawnPoints.empty()) return;
    const Ref<GameObject>& reserve =
        reserveSpawnPoints[static_cast<size_t>(Random::Range(0, static_cast<int>(reserveSpawnPoints.size())))];
    if (reserve) hidedTransform.SetPosition(reserve->transform().position());
}

void NPCGenerator::SpawnCrewMan(const Prefab& unitTemplate, NPCType type, Vector3 spawnPosition) {
    // Logged before the template check, as in GenerateObjects, so the spawn is recorded even
    // without a template.
    crewSpawns_.push_back({type, spawnPosition});
    if (unitTemplate.IsNull()) return;
    GameObject& copy = Instantiate(unitTemplate);
    copy.transform().SetPosition(spawnPosition);
    ShooterNPCController* man = ReadyMan(copy);
    if (!man) return;
    man->SetTarget(target ? Ref<Transform>(&target->transform()) : Ref<Transform>());
    man->Initialize(effectsPull, audioManager);
    // The man joins this object's children only now, once placed and initialised; CreateMan
    // instantiates under it from the start.
    copy.transform().SetParent(&transform(), true);
}

void NPCGenerator::SpawnPoliceMan(Vector3 spawnPosition) {
    SpawnCrewMan(policeMenTemplate, NPCType::PoliceMen, spawnPosition);
}

void NPCGenerator::SpawnMilitaryMan(Vector3 spawnPosition) {
    SpawnCrewMan(militaryMenTemplate, NPCType::MilitaryMen, spawnPosition);
}

// Units and checkers may already be gone, hence the tests. Crew men share the list though they
// were never subscribed here.
void NPCGenerator::OnDestroy() {
    for (Ref<ShooterNPCController>& man : shooterNPCControllers)
        if (man && man->cameraVisibilityChecker)
            man->cameraVisibilityChecker->Hided.Unsubscribe(this, &NPCGenerator::Teleport);
    for (Ref<CarNPCController>& car : carNPCControllers)
        if (car) car->DoesntFindDestination.Unsubscribe(this, &NPCGenerator::Teleport);
}

// Binds the setup only. The health factor is not among the fields, so it has to be set from code
// before units are created.
void NPCGenerator::Reflect(FieldBinder& f) {
    f("policeMenTemplate", policeMenTemplate);
    f("policeCarLvl1Template", policeCarLvl1Template);
    f("policeCarLvl2Template", policeCarLvl2Template);
    f("policeCarLvl3Template", policeCarLvl3Template);
    f("militaryMenTemplate", militaryMenTemplate);
    f("militaryCarTemplate", militaryCarTemplate);
    f("smallTankTemplate", smallTankTemplate);
    f("bigTankTemplate", bigTankTemplate);
    f("helicopterTemplate", helicopterTemplate);
    f("mainCamera", mainCamera);
    f("spawnLayer", spawnLayer);
    f("minSpawnPosition", minSpawnPosition);
    f("maxSpawnPosition", maxSpawnPosition);
    f("target", target);
    f("effectsPull", effectsPull);
    f("audioManager", audioManager);
    f("reserveSpawnPoints", reserveSpawnPoints);
}

}  // namespace mega
