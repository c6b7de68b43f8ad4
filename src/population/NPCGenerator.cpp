#include "population/NPCGenerator.hpp"

#include "platform/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(NPCGenerator);

void NPCGenerator::GenerateObjects(int count, NPCType type) {
    requests_.push_back({count, type});
    requestedByType_[static_cast<size_t>(type)] += count;
    // UNITS: create `count` units of `type` once the police and military units exist.
}

void NPCGenerator::Reflect(FieldBinder& /*f*/) {}

}  // namespace mega
