#pragma once
// Puts the player's monster on one of the stage's spawn points, picked at random, at creation.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

namespace mega {

class PlayerSpawner : public Component {
public:
    Ref<Transform> player;
    std::vector<Ref<Transform>> spawnPoints;

    void Awake() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
