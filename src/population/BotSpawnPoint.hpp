#pragma once
// Marks where a rival starts; one rival per marker below the BotGenerator.
#include "platform/Component.hpp"

namespace mega {

class BotSpawnPoint : public Component {};

}  // namespace mega
