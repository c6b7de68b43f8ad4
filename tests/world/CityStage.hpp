#pragma once
// A small city stage for the building and prop tests: a camera looking at the origin, the real
// effect templates in small pools, a sound board, a crowd generator and an EnvironmentManager
// over whatever objects a test puts into the city. Hits are delivered through the Destructible
// with a contact point, as a monster's contact would.
#include <string>
#include <vector>

#include "effects/EffectsPull.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/window/Haptics.hpp"
#include "world/WorldTestScene.hpp"

namespace mega::test {

class CityTest : public WorldTest {
protected:
    static constexpr int kPoolSize = 8;  // larger than any test's plays: an index counts the plays

    void SetUp() override {
        WorldTest::SetUp();
        AudioSource::ClearPlayLog();
        Haptics::ClearRecorded();
    }

    // `city` are the objects under the manager, `manager` extra fields of the EnvironmentManager,
    // `outside` objects beside the city.
    void LoadCity(const std::string& city, const std::string& manager = "", const std::string& outside = "") {
        std::string stage = R"({"settings": {"layers": ["Default", "Ground", "Building", "Monster", "Stickman",
                                   "Unit", "Prop", "Effect", "Wall", "Vehicle"]},
            "objects": [
              {"id": "camera", "name": "Camera", "position": [0, 20, -20], "rotation": [45, 0, 0],
               "components": [{"type": "Camera"}]},
              {"id": "effects", "name": "EffectsPull", "components": [{"type": "EffectsPull")";
        std::string children;
        for (const auto& [field, file] : kPools) {
            stage += ", \"" + field + "\": [";
            for (int i = 0; i < kPoolSize; ++i) {
                const std::string id = field + "-" + std::to_string(i);
                stage += std::string(i ? ", " : "") + "{\"ref\": \"" + id + "\"" +
                         (field == "simpleRocksShowers" ? ", \"component\": \"Transform\"}" : "}");
                children += ", {\"id\": \"" + id + "\", \"template\": \"templates/effects/" + file +
                            ".json\", \"position\": [0, -50, 0]}";
            }
            stage += "]";
        }
        stage += R"(, "commonDestructionEffects": {"ref": "fragments"}}],
               "children": [{"id": "fragments", "name": "Fragments", "components": [{"type": "CustomParticleSystem",
                             "countParticles": 4, "particleTemplate": "templates/effects/Fragment.json"}]})" +
                 children + R"(]},
              {"id": "audio", "name": "AudioManager", "components": [{"type": "AudioManager",
                "buildKick": [{"ref": "kick-0"}, {"ref": "kick-1"}], "buildDestruction": [{"ref": "collapse-0"}],
                "explosion": [{"ref": "boom-0"}]}],
               "children": [{"id": "kick-0", "name": "kick-0", "components": [{"type": "AudioSource", "clip": "k0"}]},
                            {"id": "kick-1", "name": "kick-1", "components": [{"type": "AudioSource", "clip": "k1"}]},
                            {"id": "collapse-0", "name": "collapse-0", "components": [{"type": "AudioSource"}]},
                            {"id": "boom-0", "name": "boom-0", "components": [{"type": "AudioSource"}]}]},
              {"id": "crowds", "name": "Crowds", "components": [{"type": "StickmansGenerator",
                "stickmanTemplate": "templates/Stickman.json", "maxStickmansCount": 0,
                "mainCamera": {"ref": "camera"}, "effectPull": {"ref": "effects"}}]},
              {"id": "units", "name": "Units", "components": [{"type": "NPCGenerator"}]},
              {"id": "city", "name": "City", "components": [{"type": "EnvironmentManager",
                "effectsPull": {"ref": "effects"}, "stickmansGenerator": {"ref": "crowds"},
                "audioManager": {"ref": "audio"}, "mainCamera": {"ref": "camera", "component": "Camera"})" +
                 manager + R"(}],
               "children": [)" + city + "]}" + (outside.empty() ? "" : ", " + outside) + "]}";
        StageLoader::LoadStageText(scene, stage, "city.json");
        Run(kFrame);
    }

    // A rival standing well away from the city, so that its own body and tail touch nothing.
    Bot& Attacker() {
        Bot& rival = Rival();
        rival.transform().SetPosition({60, 0, -60});
        return rival;
    }

    EffectsPull& Pool() const { return *scene.FindById("effects")->GetComponent<EffectsPull>(); }

    template <class T>
    T& Get(const std::string& id) const {
        GameObject* object = scene.FindById(id);
        EXPECT_NE(object, nullptr) << id;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << id;
        return *component;
    }

    // Names of the sound sources played so far, in order.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const auto& record : AudioSource::PlayLog()) names.push_back(record.object);
        return names;
    }

    static Collision HitAt(Vector3 point) {
        Collision hit;
        ContactPoint contact;
        contact.point = point;
        hit.contacts.push_back(contact);
        return hit;
    }

private:
    inline static const std::vector<std::pair<std::string, std::string>> kPools = {
        {"explosionEffects", "Explosion"},         {"buildingDestructionEffects", "BuildingDestruction"},
        {"carDestructionEffects", "CarDestruction"}, {"fenceDestructionEffects", "FenceDestruction"},
        {"treeDestructionEffects", "TreeDestruction"}, {"waterEffects", "Water"},
        {"electricEffects", "Electric"},           {"rocketFireEffects", "RocketFire"},
        {"countShowers", "CountShower"},           {"hpShowers", "HpShower"},
        {"simpleRocksShowers", "Rock"},            {"fireEffects", "Fire"},
    };
};

}  // namespace mega::test
