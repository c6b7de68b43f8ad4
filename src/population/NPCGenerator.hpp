#pragma once
// Sends police and military units against the player's monster. Units are made from templates
// just outside the screen on the ground, pointed at the monster and given the effects pool and
// sound board; a foot unit that leaves the view and a vehicle that finds no path are moved back
// to a fresh place just outside the screen. Wrecked vehicles drop their crew through here.
#include <vector>

#include "platform/camera/Camera.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "population/NPCType.hpp"

namespace mega {

class AudioManager;
class CarNPCController;
class EffectsPull;
class Health;
class ShooterNPCController;
class Transform;

class NPCGenerator : public Component {
public:
    using NPCType = mega::NPCType;

    Prefab policeMenTemplate;
    Prefab policeCarLvl1Template;
    Prefab policeCarLvl2Template;
    Prefab policeCarLvl3Template;
    Prefab militaryMenTemplate;
    Prefab militaryCarTemplate;
    Prefab smallTankTemplate;
    Prefab bigTankTemplate;
    Prefab helicopterTemplate;
    Ref<Camera> mainCamera;
    LayerMask spawnLayer;
    Vector2 minSpawnPosition;
    Vector2 maxSpawnPosition;
    Ref<GameObject> target;
    Ref<EffectsPull> effectsPull;
    Ref<AudioManager> audioManager;
    std::vector<Ref<GameObject>> reserveSpawnPoints;
    std::vector<Ref<ShooterNPCController>> shooterNPCControllers;
    std::vector<Ref<CarNPCController>> carNPCControllers;
    // The difficulty's factor on every new unit's hit points; set by the match controller.
    float unitHealthMultiplication = 1;

    void GenerateObjects(int count, NPCType type);
    void CreateMan(const Prefab& unitTemplate);
    void CreateCar(const Prefab& unitTemplate);
    void Teleport(Transform& hidedTransform);
    // One foot unit at an exact place: the crew of a wrecked vehicle. Never moved back.
    void SpawnPoliceMan(Vector3 spawnPosition);
    void SpawnMilitaryMan(Vector3 spawnPosition);

    struct Request {
        int count = 0;
        NPCType type = NPCType::PoliceMen;
    };
    struct CrewSpawn {
        NPCType type = NPCType::PoliceMen;  // PoliceMen or MilitaryMen
        Vector3 position;
    };
    // What the escalation and the wrecks asked for, in order (the units themselves are listed above).
    const std::vector<Request>& Requests() const { return requests_; }
    const std::vector<CrewSpawn>& CrewSpawns() const { return crewSpawns_; }

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

private:
    const Prefab* TemplateOf(NPCType type) const;
    ShooterNPCController* ReadyMan(GameObject& copy);
    void SpawnCrewMan(const Prefab& unitTemplate, NPCType type, Vector3 spawnPosition);
    Vector3 SpawnFramePoint() const;
    void ScaleHealth(const Ref<Health>& health) const;

    std::vector<Request> requests_;
    std::vector<CrewSpawn> crewSpawns_;
};

}  // namespace mega
