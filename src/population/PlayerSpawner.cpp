#include "population/PlayerSpawner.hpp"

#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"
#include "platform/Random.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(PlayerSpawner);

void PlayerSpawner::Awake() {
    // Stages always list spawn points; without any the monster stays where the stage put it.
    if (spawnPoints.empty()) return;
    const int n = Random::Range(0, static_cast<int>(spawnPoints.size()));
    player->SetPosition(spawnPoints[static_cast<size_t>(n)]->position());
}

void PlayerSpawner::Reflect(FieldBinder& f) {
    f("player", player);
    f("spawnPoints", spawnPoints);
}

}  // namespace mega
