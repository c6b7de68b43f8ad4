#include "population/StickmansGenerator.hpp"

#include "platform/ComponentRegistry.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(StickmansGenerator);

void StickmansGenerator::AddMainStickmans(int count) {
    ++addCalls_;
    requested_ += count;
    // CROWDS: spawn `count` main stickmen once the stickmen exist.
}

void StickmansGenerator::Reflect(FieldBinder& /*f*/) {}

}  // namespace mega
