#pragma once
// One upgrade on sale: its price at level 1, what each further level adds to the price, and the
// multiplier each level above 1 adds.
namespace mega {

class FieldBinder;

struct StoreItem {
    int Price = 0;
    int AddPriceForLevel = 0;
    float MultiplicationForLevel = 0;

    int PriceAt(int level) const { return Price + AddPriceForLevel * (level - 1); }
    float MultiplicationAt(int level) const { return MultiplicationForLevel * static_cast<float>(level - 1) + 1; }

    void Reflect(FieldBinder& f);
};

}  // namespace mega
