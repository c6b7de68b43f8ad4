#include "population/PlayerSpawner.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Random.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(PlayerSpawner);

void PlayerSpawner::Awake() {
    // Stages always list spawn points; without any the monster stays where the stage put it.
    if (spawnPoints.empty() || !player.Exists()) return;
    const int n = Random::Range(0, static_cast<int>(spawnPoints.size()));
    const Ref<Transform>& point = spawnPoints[static_cast<size_t>(n)];
    if (!point.Exists()) {
        Debug::LogWarning("PlayerSpawner: spawn point " + std::to_string(n) + " is missing");
        return;
    }
    // Rotation is not changed.
    player->SetPosition(point->position());
}

void PlayerSpawner::Reflect(FieldBinder& f) {
    f("player", player);
    f("spawnPoints", spawnPoints);
}

}  // namespace mega
