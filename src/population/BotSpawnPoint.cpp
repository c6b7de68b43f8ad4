#include "population/BotSpawnPoint.hpp"

#include "platform/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BotSpawnPoint);

}  // namespace mega
