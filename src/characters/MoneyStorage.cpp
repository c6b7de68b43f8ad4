/*
 * Registers the match's money counter and binds its amount under the name moneyCount.
 */
#include "characters/MoneyStorage.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(MoneyStorage);

void MoneyStorage::Reflect(FieldBinder& f) { f("moneyCount", moneyCount); }

}  // namespace mega
