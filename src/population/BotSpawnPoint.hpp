#pragma once
// Marks where a rival starts: its object's world position. One rival per marker below the
// BotGenerator, in hierarchy order.
#include "platform/core/Component.hpp"

namespace mega {

class BotSpawnPoint : public Component {};

}  // namespace mega
