/*
 * Binds an upgrade's price, price step and multiplier step by their field names.
 */
#include "economy/StoreItem.hpp"

#include "platform/core/FieldBinder.hpp"

namespace mega {

void StoreItem::Reflect(FieldBinder& f) {
    f("Price", Price);
    f("AddPriceForLevel", AddPriceForLevel);
    f("MultiplicationForLevel", MultiplicationForLevel);
}

}  // namespace mega
