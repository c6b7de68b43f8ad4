#include "economy/StoreItem.hpp"

#include "platform/FieldBinder.hpp"

namespace mega {

void StoreItem::Reflect(FieldBinder& f) {
    f("Price", Price);
    f("AddPriceForLevel", AddPriceForLevel);
    f("MultiplicationForLevel", MultiplicationForLevel);
}

}  // namespace mega
