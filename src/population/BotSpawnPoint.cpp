/*
 * Registers the spawn marker, a component without behaviour of its own.
 */
#include "population/BotSpawnPoint.hpp"

#include "platform/core/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotSpawnPoint);

}  // namespace mega
