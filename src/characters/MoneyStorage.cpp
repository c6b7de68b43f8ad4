#include "characters/MoneyStorage.hpp"

#include "platform/ComponentRegistry.hpp"
#include "platform/FieldBinder.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(MoneyStorage);

void MoneyStorage::Reflect(FieldBinder& f) { f("moneyCount", moneyCount); }

}  // namespace mega
