#pragma once
// One upgrade on sale: its price at level 1, what each further level adds to the price, and the
// multiplier each level above 1 adds.
#include "platform/core/Math.hpp"

namespace mega {

class FieldBinder;

struct StoreItem {
    int Price = 0;
    int AddPriceForLevel = 0;
    float MultiplicationForLevel = 0;

    // A saved level can be anything a tool wrote: the price stops at the int range.
    int PriceAt(int level) const {
        return Mathf::SaturatingAdd(Price, Mathf::SaturatingMultiply(AddPriceForLevel, Mathf::SaturatingAdd(level, -1)));
    }
    float MultiplicationAt(int level) const { return MultiplicationForLevel * static_cast<float>(level - 1) + 1; }

    void Reflect(FieldBinder& f);
};

}  // namespace mega
